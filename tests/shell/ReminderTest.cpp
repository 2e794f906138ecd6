// The reminder offered at launch: at most once a day, never after "不再提醒", never when 7z, rar
// and zip are Qorvex's already; its confirm claims them with the rest of the table.
#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QTest>

#include "AssociationFixture.h"
#include "SetDefaultAppDialog.h"
#include "SetDefaultAppView.h"

namespace qorvex::test {
namespace {

// Defaults key storing when the reminder was last shown; it is written only when the reminder
// appears.
const QString kDayKey = QStringLiteral("last_open_for_one_day");

class ReminderTest : public AssociationTest {
protected:
    // The reminder, had the launch happened now; null when it stayed unseen.
    SetDefaultAppDialog* Launch() {
        // Returns the reminder it put up, or null when the reminder was not due.
        SetDefaultAppDialog* reminder = SetDefaultAppDialog::offerIfDue();
        if (reminder) {
            // A returned reminder must also be the window that appears on screen.
            EXPECT_EQ(WaitForWindow<SetDefaultAppDialog>(), reminder);
        }
        return reminder;
    }
    void Dismiss(SetDefaultAppDialog* reminder) {
        // Watches the reminder so the wait below ends only once clicking "later" has destroyed it.
        QPointer<SetDefaultAppDialog> gone = reminder;
        UserClick(reminder->view()->laterButton());
        ASSERT_TRUE(WaitFor([&] { return gone.isNull(); }));
    }
    // Simulates a new day by moving the stored date back one day instead of changing the clock. It
    // expects the key to have been written by an earlier showing.
    static void NextDay() {
        QDateTime yesterday =
            platform::Defaults::standard().value(kDayKey).toDateTime().addDays(-1);
        platform::Defaults::standard().setValue(kDayKey, yesterday);
    }
};

TEST_F(ReminderTest, ShownAtMostOnceADay) {
    SetDefaultAppDialog* reminder = Launch();
    ASSERT_TRUE(reminder);
    Screenshot(reminder, QStringLiteral("reminder"));
    Dismiss(reminder);
    EXPECT_FALSE(Launch()) << "the same day";
    // Dismissing with "later" claims no file type.
    EXPECT_FALSE(Ours("zip"));

    NextDay();
    reminder = Launch();
    ASSERT_TRUE(reminder) << "the next day";
    Dismiss(reminder);
}

TEST_F(ReminderTest, NeverAfterTheUserAskedNotToBeReminded) {
    SetDefaultAppDialog* reminder = Launch();
    ASSERT_TRUE(reminder);
    // Only records the choice; the window stays open until it is dismissed below.
    UserClick(reminder->view()->noReminderButton());
    EXPECT_TRUE(reminder->isVisible()) << "the reminder stays until the user closes it";
    Dismiss(reminder);
    // Three simulated later days, none of which brings the reminder back.
    for (int day = 0; day < 3; ++day) {
        NextDay();
        EXPECT_FALSE(Launch());
    }
}

TEST_F(ReminderTest, ConfirmingClaimsTheMainTypesWithTheTickedOnes) {
    DefaultAssociationData& data = DefaultAssociationData::sharedInstance();
    // Zip is unticked before launch, but confirming still claims it as a main type.
    data.setRelatedFormatKey(QStringLiteral("zip"), false);
    SetDefaultAppDialog* reminder = Launch();
    ASSERT_TRUE(reminder);
    QPointer<SetDefaultAppDialog> gone = reminder;
    UserClick(reminder->view()->confirmButton());
    ASSERT_TRUE(WaitFor([&] { return gone.isNull(); }));

    // The three main types plus a type still ticked in the table are claimed; jar is not.
    for (const char* format : {"7z", "rar", "zip", "cpio"})
        EXPECT_TRUE(Ours(format)) << format;
    EXPECT_FALSE(Ours("jar"));
    EXPECT_TRUE(data.getDefaultAppOption());
    EXPECT_TRUE(data.isDefaultAppForCompressFile());
}

TEST_F(ReminderTest, ClosedUnseenWhenTheMainTypesAreOursAlready) {
    DefaultAssociationData& data = DefaultAssociationData::sharedInstance();
    data.setFormatIsSelectAll(false);
    for (const char* format : {"7z", "rar", "zip"})
        data.setRelatedFormatKey(QString::fromLatin1(format), true);
    // Saving makes the three main types ours, as the assert below checks.
    data.saveRelatedFormatList();
    ASSERT_TRUE(Ours("zip"));

    EXPECT_FALSE(Launch());
    EXPECT_FALSE(platform::Defaults::standard().contains(kDayKey)) << "not shown, not marked";
    // One of them taken back by another program: reminded again.
    ASSERT_TRUE(
        DesktopRegistry::setDefaultHandler(QStringLiteral("application/vnd.rar"), kArchiver));
    SetDefaultAppDialog* reminder = Launch();
    ASSERT_TRUE(reminder);
    Dismiss(reminder);
}

} // namespace
} // namespace qorvex::test
