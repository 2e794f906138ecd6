// The context-menu and feedback pages of the settings and the usage-statistics switch, as a person
// uses them: a switch applies at once to the shared list and to the static menus of Dolphin and
// Thunar; feedback reaches a real qorvex-server exactly as typed; the form sends nothing when it
// says it did not, and nothing of any table leaves once statistics are switched off.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "AboutPages.h"
#include "CollectClient.h"
#include "FeedbackViewController.h"
#include "FileManagerMenus.h"
#include "GroupContainer.h"
#include "OCUtil.h"
#include "PropertyList.h"
#include "QtPrinters.h"
#include "RavikClient.h"
#include "RavikReporter.h"
#include "RightClickSettingViewController.h"
#include "ServerProcess.h"
#include "ShellTest.h"
#include "TestSupport.h"
#include "UsageStatisticsCheckBox.h"
#include "UsageStatisticsSetting.h"

namespace qorvex::test {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;

// One value goes both to the server's Start call and to the QORVEX_REPORT_MASK variable set in
// SetUp. This keeps the two equal; changing it for only one side would make them differ.
const char* const kMask = "0x5A";

// The page in a plain window of its own, until the settings window hosts it.
template <typename Page> std::unique_ptr<QWidget> Host(Page** page) {
    // The returned pointer owns the window. Because the page is the window's child in both
    // branches, destroying the window also destroys the page, and the caller's *page then dangles.
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Pages that LayoutResource knows are built through it and then reparented. Any other page is
    // constructed with the window as its parent.
    if constexpr (LayoutResource::holds<Page>) {
        *page = LayoutResource::instantiate<Page>();
        (*page)->setParent(window.get());
    } else {
        *page = new Page(window.get());
    }
    layout->addWidget(*page);
    // A fixed size, and showing the window before returning, give the page its layout before a
    // test clicks into it or takes a screenshot.
    window->resize(560, 420);
    window->show();
    return window;
}

// A click on the box itself, where a user ticks it: a wide box takes no click beside its text.
void Tick(QCheckBox* box) {
    // The click lands half the box's height from its left and top edges, which is on the
    // indicator. For example, a box 20 pixels high is clicked at (10, 10), whatever its width.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Waits for the alert the last action raised, answers it and gives its text and detail.
QStringList AnswerAlert() {
    QMessageBox* box = nullptr;
    // On a timeout the result is an empty list. The callers' value(0) then gives an empty string,
    // so the EXPECT fails instead of dereferencing a null box.
    if (!WaitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr;
        }))
        return {};
    // Both texts are read before the click, because the box is not touched again once it has been
    // answered.
    const QStringList texts{box->text(), box->informativeText()};
    UserClick(ButtonWithText(box, Tr("QorAlert", "确定")));
    // Waiting until no modal widget is left keeps the next action from meeting an alert that is
    // still closing.
    WaitFor([] { return QApplication::activeModalWidget() == nullptr; });
    return texts;
}

QString ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a menu file that was never written counts as
    // holding no command.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The commands the static menus of Dolphin and Thunar run, as written now.
QString StaticMenus() {
    // The two Dolphin paths (false and true) and the Thunar path are joined into one string, so a
    // single contains() searches all three files.
    return ReadAll(FileManagerMenus::dolphinFilePath(false)) +
           ReadAll(FileManagerMenus::dolphinFilePath(true)) +
           ReadAll(FileManagerMenus::thunarFilePath());
}

class SettingsPagesTest : public ShellTest {
protected:
    // The shared list is removed so every test starts without one, and statistics are switched on
    // so reports go out unless a test turns them off. The first test asserts that the file is
    // absent.
    void SetUp() override {
        ShellTest::SetUp();
        QFile::remove(OCUtil::plistShareFilePath());
        UsageStatisticsSetting::change(true);
        setenv("QORVEX_REPORT_MASK", kMask, 1);
    }
    // Pending reports are drained before the collector address is unset and statistics are
    // restored. Otherwise a report still in flight could reach the next test.
    void TearDown() override {
        EXPECT_TRUE(RavikReporter::WaitForPending(30s));
        unsetenv(RavikReporter::kAddressSetting);
        UsageStatisticsSetting::change(true);
        ShellTest::TearDown();
    }

    void UseCollector(const ServerProcess& server) {
        setenv(RavikReporter::kAddressSetting,
               ("http://127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
    }
};

// When the page opens with no stored file, it must write a map with every action's key set to
// true. The whole map is compared at once, so a missing or extra key fails too.
TEST_F(SettingsPagesTest, ContextMenuPageCreatesTheSharedListWithEveryItemOn) {
    ASSERT_FALSE(QFile::exists(OCUtil::plistShareFilePath()));
    RightClickSettingViewController* page = nullptr;
    const auto window = Host(&page);
    Screenshot(window.get(), QStringLiteral("settings_context_menu"));

    QVariantMap expected;
    for (FileManagerAction action : FileManagerActions::all()) {
        EXPECT_TRUE(page->checkBoxFor(action)->isChecked())
            << FileManagerActions::settingKey(action).toStdString();
        expected.insert(FileManagerActions::settingKey(action), true);
    }
    EXPECT_EQ(platform::PropertyList::read(OCUtil::plistShareFilePath()), QVariant(expected));
}

// Every action starts on, so the first click turns it off and the second turns it back on. After
// each click, both the stored value and the three menu files must already match, with no waiting.
TEST_F(SettingsPagesTest, EachSwitchIsStoredAndTheStaticMenusRewrittenAtOnce) {
    RightClickSettingViewController* page = nullptr;
    const auto window = Host(&page);
    for (FileManagerAction action : FileManagerActions::all()) {
        const QString key = FileManagerActions::settingKey(action);
        // The two patterns differ only in the quote before the action's command name: a double
        // quote is looked for in the Dolphin files and a single quote in the Thunar file.
        const QString command =
            QStringLiteral("/qorvex-action\" %1 ").arg(FileManagerActions::commandName(action));
        const QString thunarCommand =
            QStringLiteral("/qorvex-action' %1 ").arg(FileManagerActions::commandName(action));
        const std::string name = key.toStdString();
        for (bool on : {false, true}) {
            Tick(page->checkBoxFor(action));
            const auto stored = platform::PropertyList::read(OCUtil::plistShareFilePath());
            ASSERT_TRUE(stored) << name;
            EXPECT_EQ(stored->toMap().value(key), QVariant(on)) << name;
            // The map keeps five entries whatever is ticked, so a switch overwrites its own key
            // and adds none.
            EXPECT_EQ(stored->toMap().size(), 5) << name;
            const QString menus = StaticMenus();
            EXPECT_EQ(menus.contains(command), on) << name << on;
            EXPECT_EQ(menus.contains(thunarCommand), on) << name << on;
        }
    }

    // A page opened afterwards shows what was stored.
    Tick(page->checkBoxFor(FileManagerAction::ExtractHere));
    // The loop leaves every action on, and the tick above turns ExtractHere off. A fresh page must
    // therefore show every box ticked except that one.
    RightClickSettingViewController* again = nullptr;
    const auto second = Host(&again);
    for (FileManagerAction action : FileManagerActions::all())
        EXPECT_EQ(again->checkBoxFor(action)->isChecked(), action != FileManagerAction::ExtractHere)
            << FileManagerActions::settingKey(action).toStdString();
}

// The texts carry a leading space, a trailing space, a newline and full-width punctuation. The row
// is compared byte for byte, so any trimming or re-encoding on the way fails the test.
TEST_F(SettingsPagesTest, FeedbackIsStoredByTheServerExactlyAsTyped) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask));
    UseCollector(server);
    FeedbackViewController* page = nullptr;
    const auto window = Host(&page);
    // Four contact modes are offered, and index 3 is selected below to match the contact text.
    EXPECT_EQ(page->modeButton()->count(), 4);
    EXPECT_EQ(page->modeButton()->itemText(3), Tr("FeedbackViewController", "微信"));
    const QString feedback = QStringLiteral("解压到一半提示“数据错误”。\n第二行 ");
    const QString contact = QStringLiteral(" 微信：qorvex_用户");
    page->feedbackMessage()->setPlainText(feedback);
    page->contactMessage()->setText(contact);
    page->modeButton()->setCurrentIndex(3);
    Screenshot(window.get(), QStringLiteral("settings_feedback"));

    UserClick(page->confirmButton());
    EXPECT_EQ(AnswerAlert().value(0), Tr("FeedbackViewController", "已提交，稍候客服将与您联系"));
    // The server's table is only queried once every pending report has finished, so the row is
    // there if it was sent at all.
    ASSERT_TRUE(RavikReporter::WaitForPending(30s));
    EXPECT_EQ(QueryRows(server.Database(), "SELECT fedback, contact, product FROM kelb_feedback"),
              (Rows{{feedback.toStdString(), contact.toStdString(), "13"}}));
    EXPECT_EQ(page->feedbackMessage()->toPlainText(), feedback) << "the texts stay";
}

// Each case presses confirm and must get its own alert. A single query at the end then shows that
// no case stored any feedback.
TEST_F(SettingsPagesTest, FeedbackThatCannotGoSaysWhyAndSendsNothing) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask));
    FeedbackViewController* page = nullptr;
    const auto window = Host(&page);
    struct Case {
        const char* name;
        QString feedback;
        QString contact;
        bool switchedOn;
        bool configured;
        const char* alert;
    };
    // The first three cases fail on empty input. The last two have valid input but either have
    // statistics off or have no collector address, and must say the feedback was not sent.
    const Case cases[] = {
        {"no feedback", "", "QQ 12345", true, true, "请输入反馈内容"},
        {"nothing at all", "", "", true, true, "请输入反馈内容"},
        {"no contact", "好用", "", true, true, "请留下联系方式"},
        {"statistics off", "好用", "QQ 12345", false, true, "反馈未发送"},
        {"no collection address", "好用", "QQ 12345", true, false, "反馈未发送"},
    };
    for (const Case& c : cases) {
        // Both switches are set again for every case, because an earlier case may have changed
        // them.
        UsageStatisticsSetting::change(c.switchedOn);
        if (c.configured)
            UseCollector(server);
        else
            unsetenv(RavikReporter::kAddressSetting);
        page->feedbackMessage()->setPlainText(c.feedback);
        page->contactMessage()->setText(c.contact);
        UserClick(page->confirmButton());
        const QStringList alert = AnswerAlert();
        EXPECT_EQ(alert.value(0), Tr("FeedbackViewController", c.alert)) << c.name;
        // With statistics off, the detail of the alert must name the statistics box's label, so
        // the user learns where to switch reporting back on.
        if (!c.switchedOn) {
            EXPECT_TRUE(alert.value(1).contains(Tr("UsageStatisticsCheckBox", "发送使用统计")))
                << c.name << alert.value(1).toStdString();
        }
        // Draining after each case means a report queued by any case would be in the table before
        // the final query.
        ASSERT_TRUE(RavikReporter::WaitForPending(30s));
    }
    EXPECT_TRUE(QueryRows(server.Database(), "SELECT fedback FROM kelb_feedback").empty());
}

TEST_F(SettingsPagesTest, StatisticsSwitchedOffSendsNoTableUntilSwitchedOn) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask));
    UseCollector(server);
    UsageStatisticsCheckBox* box = nullptr;
    const auto window = Host(&box);
    EXPECT_TRUE(box->isChecked()) << "on by default";
    Screenshot(window.get(), QStringLiteral("settings_usage_statistics"));

    // The box starts ticked, so this click switches statistics off and the stored setting follows
    // at once.
    Tick(box);
    EXPECT_FALSE(UsageStatisticsSetting::value());
    // Three reports, one for each table checked below.
    RavikClient::ReportFirstLaunch();
    RavikClient::ReportActive();
    RavikClient::ReportFeedBack(QStringLiteral("不该发送"), QStringLiteral("QQ 1"));
    ASSERT_TRUE(RavikReporter::WaitForPending(30s));
    // "SELECT 1" returns one row per stored record, so an empty result means the table received
    // nothing.
    for (const char* table : {"kelb_install", "kelb_startup", "kelb_feedback"})
        EXPECT_TRUE(QueryRows(server.Database(), std::string("SELECT 1 FROM ") + table).empty())
            << table;

    // The second click switches statistics back on. A page opened afterwards must read the new
    // stored value.
    Tick(box);
    EXPECT_TRUE(UsageStatisticsSetting::value());
    UsageStatisticsCheckBox* reopened = nullptr;
    const auto second = Host(&reopened);
    EXPECT_TRUE(reopened->isChecked());
    RavikClient::ReportActive();
    ASSERT_TRUE(RavikReporter::WaitForPending(30s));
    // Exactly one startup row means only the report made after switching back on arrived; the
    // earlier ReportActive left nothing.
    EXPECT_EQ(QueryRows(server.Database(), "SELECT count(*) FROM kelb_startup"), (Rows{{"1"}}));
}

// The privacy page must be a local file and must mention both the box's label and the
// QORVEX_COLLECT_URL variable.
TEST_F(SettingsPagesTest, PrivacyPageSaysHowToSwitchReportsOff) {
    const QUrl page = AboutPages::urlOf(AboutPages::Page::Privacy);
    ASSERT_TRUE(page.isLocalFile());
    const QString text = ReadAll(page.toLocalFile());
    EXPECT_TRUE(text.contains(Tr("UsageStatisticsCheckBox", "发送使用统计")));
    EXPECT_TRUE(text.contains(QStringLiteral("QORVEX_COLLECT_URL")));
}

} // namespace
} // namespace qorvex::test
