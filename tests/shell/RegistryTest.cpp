// The dialog registry and the end of the application: dialogs made by class or by identifier, a
// dialog registered by its announcement and living while it is registered, leaving when its window
// closes (at once when it was never shown), and the application ending only when nothing is on
// screen and nothing is registered.
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "DialogAnnouncer.h"
#include "LayoutResource.h"
#include "NotificationCenter.h"
#include "PasswordDialog.h"
#include "PasswordExtractDialog.h"
#include "ProgressDialog.h"
#include "QorAlert.h"
#include "QtPrinters.h"
#include "ShellTest.h"

namespace qorvex::test {
namespace {

// Fixture on ShellTest that adds a spy on the shared delegate's applicationShouldTerminate, so
// each test can ask whether the application has asked to end.
class RegistryTest : public ShellTest {
protected:
    // Lets everything posted so far happen, then reports whether the application may end.
    bool MayEnd() {
        // Gives posted events 50 ms to run first, such as deferred deletes, deferred closes and
        // the delegate's own check. Without this, a termination request that is posted but not yet
        // delivered would read as false.
        RunFor(50);
        // The spy is never cleared, so after one recorded request every later call returns true.
        // This is why each test checks the "may not end" case before the "may end" one.
        return ends.count() > 0;
    }

    // Base-class members are built before this one, so the delegate already exists when the spy
    // connects to it.
    QSignalSpy ends{&delegate, &AppDelegate::applicationShouldTerminate};
};

// Sends through the shared announcer, the same path by which the registry learns of a dialog being
// added or removed.
void Announce(DialogAnnouncement::Change change, BaseWindowController* dialog) {
    DialogAnnouncer::shared().announce(change, dialog);
}

// True only when initWithDialogName<Dialog>() compiles. Testing it through a concept turns a
// refused class into false instead of a build error.
template <typename Dialog>
concept MadeByClass = requires {
    BaseWindowController::initWithDialogName<Dialog>();
};
// The three classes that the identifier test below finds by name are also accepted by the
// class-based factory.
static_assert(MadeByClass<ProgressDialog> && MadeByClass<PasswordDialog> &&
              MadeByClass<PasswordExtractDialog>);
static_assert(!MadeByClass<BaseWindowController> && !MadeByClass<QorAlert>,
              "a class the layout resource does not hold is refused when compiled");

// Names must match exactly: a change of case or a trailing space gives nothing, as do the base
// class, the alert class and the empty string.
TEST_F(RegistryTest, EachIdentifierMakesItsDialogAndAnUnknownOneNothing) {
    // A null meta-object means no page is expected for that identifier.
    const struct {
        const char* identifier;
        const QMetaObject* made;
    } cases[] = {
        {"ProgressDialog", &ProgressDialog::staticMetaObject},
        {"PasswordDialog", &PasswordDialog::staticMetaObject},
        {"PasswordExtractDialog", &PasswordExtractDialog::staticMetaObject},
        {"progressdialog", nullptr},
        {"ProgressDialog ", nullptr},
        {"BaseWindowController", nullptr},
        {"QorAlert", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // Owned here, so each page made in an iteration is destroyed at the end of that iteration.
        const std::unique_ptr<QWidget> page(
            LayoutResource::instantiate(QString::fromLatin1(c.identifier)));
        // Comparing meta-object pointers checks the exact class, not a subclass. For
        // "progressdialog" the page is null, so nullptr is compared with nullptr.
        EXPECT_EQ(page ? page->metaObject() : nullptr, c.made);
    }
    // Instantiating by identifier does not register a dialog; only an announcement or
    // initWithDialogName does.
    EXPECT_TRUE(delegate.dialogArray().isEmpty()) << "made, not registered";
}

TEST_F(RegistryTest, AnAnnouncedDialogStaysRegisteredUntilItsRemovalIsAnnounced) {
    // The QPointer turns null when the dialog is destroyed, which is how the test sees the
    // registry ending it.
    QPointer<BaseWindowController> dialog = qobject_cast<BaseWindowController*>(
        LayoutResource::instantiate(QStringLiteral("PasswordDialog")));
    ASSERT_TRUE(dialog);
    Announce(DialogAnnouncement::Change::Added, dialog);
    // The second announcement of the same dialog must not add a second entry.
    Announce(DialogAnnouncement::Change::Added, dialog);
    EXPECT_EQ(delegate.dialogArray(), QList<BaseWindowController*>{dialog.data()})
        << "once, however often it is announced";
    Announce(DialogAnnouncement::Change::Removed, dialog);
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
    // Destruction comes after the current event, so the test waits rather than checking at once.
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull(); })) << "leaving the registry ends it";
    EXPECT_TRUE(MayEnd());
}

TEST_F(RegistryTest, OnlyAnAnnouncementOfADialogChangesTheRegistry) {
    // initWithDialogName registers the dialog, so the registry starts as exactly this one entry.
    QPointer<ProgressDialog> dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    // Made by identifier and never announced, so it is a dialog the registry does not hold.
    const std::unique_ptr<QWidget> made(
        LayoutResource::instantiate(QStringLiteral("PasswordExtractDialog")));
    auto* stranger = qobject_cast<BaseWindowController*>(made.get());
    ASSERT_TRUE(stranger);
    // Posts under the notification name with a map of strings instead of an announcement value.
    // The registry must ignore such a post whatever its flag says.
    const auto postMap = [](const char* flag, BaseWindowController* subject) {
        platform::NotificationCenter::defaultCenter().post(
            QStringLiteral("dialogNotification"), nullptr,
            {{QStringLiteral("flag"), QString::fromLatin1(flag)},
             {QStringLiteral("dialog"), QVariant::fromValue<QObject*>(subject)}});
    };
    const struct {
        const char* name;
        std::function<void()> post;
    } cases[] = {
        {"added without a dialog", [] { Announce(DialogAnnouncement::Change::Added, nullptr); }},
        {"added as a map of texts", [&] { postMap("add", stranger); }},
        {"removed as a map of texts", [&] { postMap("remove", dialog); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.post();
        EXPECT_EQ(delegate.dialogArray(), QList<BaseWindowController*>{dialog.data()});
    }
    // Runs any deletion that has already been scheduled. If one of the posts above had scheduled
    // the dialog's deletion, the pointer would now be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog.isNull());

    platform::Notification notification;
    notification.payload = QVariant::fromValue(stranger);
    // payloadAs gives an empty optional when the payload holds a value of some other type, here a
    // dialog pointer.
    EXPECT_FALSE(notification.payloadAs<DialogAnnouncement>()) << "a value of another kind";
    notification.payload =
        QVariant::fromValue(DialogAnnouncement{DialogAnnouncement::Change::Removed, dialog.data()});
    // An announcement stored in a payload reads back with the same change and the same dialog.
    const std::optional<DialogAnnouncement> read = notification.payloadAs<DialogAnnouncement>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->change, DialogAnnouncement::Change::Removed);
    EXPECT_EQ(read->dialog.data(), dialog.data());
}

TEST_F(RegistryTest, ADialogNeverShownLeavesAtOnceWhenClosed) {
    QPointer<ProgressDialog> dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    ASSERT_EQ(delegate.dialogArray(), QList<BaseWindowController*>{dialog.data()});
    // A dialog that was never shown has no window close to wait for, so closeDialog unregisters it
    // within the call.
    dialog->closeDialog();
    EXPECT_TRUE(delegate.dialogArray().isEmpty()) << "no window close to wait for";
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull(); })) << "leaving the registry ends it";
    EXPECT_TRUE(MayEnd());
}

TEST_F(RegistryTest, AShownDialogLeavesWhenItsWindowHasClosed) {
    QPointer<PasswordExtractDialog> dialog =
        BaseWindowController::initWithDialogName<PasswordExtractDialog>();
    // Showing is deferred until after the current event, so the dialog is not visible yet.
    dialog->showDialog();
    EXPECT_FALSE(dialog->isVisible()) << "shown after the current event";
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    dialog->closeDialog();
    // The close is also deferred, so the entry stays until the window has actually closed.
    EXPECT_EQ(delegate.dialogArray().size(), 1) << "closed after the current event";
    ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
    EXPECT_TRUE(MayEnd());
}

TEST_F(RegistryTest, TwoProgressWindowsKeepTheApplicationUntilBothClose) {
    QPointer<ProgressDialog> first = BaseWindowController::initWithDialogName<ProgressDialog>();
    QPointer<ProgressDialog> second = BaseWindowController::initWithDialogName<ProgressDialog>();
    first->setDialogType(ProgressDialog::DialogType::Extraction, true);
    second->setDialogType(ProgressDialog::DialogType::Compression, true);
    first->showDialog();
    second->showDialog();
    ASSERT_TRUE(WaitFor([&] { return first->isVisible() && second->isVisible(); }));
    // A plain window close unregisters this dialog, but the second dialog is still shown and
    // registered, so the application may not end.
    first->close();
    EXPECT_FALSE(MayEnd());
    EXPECT_EQ(delegate.dialogArray(), QList<BaseWindowController*>{second.data()});
    second->close();
    EXPECT_TRUE(MayEnd());
}

TEST_F(RegistryTest, ARegisteredDialogNotYetOnScreenKeepsTheApplication) {
    QPointer<ProgressDialog> shown = BaseWindowController::initWithDialogName<ProgressDialog>();
    QPointer<ProgressDialog> waiting = BaseWindowController::initWithDialogName<ProgressDialog>();
    shown->showDialog();
    ASSERT_TRUE(WaitFor([&] { return shown->isVisible(); }));
    shown->close();
    // The dialog named "waiting" is registered but was never shown, and that alone keeps the
    // application running.
    EXPECT_FALSE(MayEnd()) << "its operation has not shown its window yet";
    // Never shown, so it leaves at once, and then nothing is registered or on screen.
    waiting->closeDialog();
    EXPECT_TRUE(MayEnd());
}

TEST_F(RegistryTest, AnAlertOnScreenKeepsTheApplication) {
    QorAlert::alertMessage(Tr("ProgressDialog", "压缩失败"));
    QorAlert* alert = WaitForWindow<QorAlert>();
    ASSERT_TRUE(alert);
    // The alert was never registered, yet being on screen is enough to keep the application
    // running until it is confirmed.
    EXPECT_FALSE(MayEnd());
    ButtonWithText(alert, Tr("QorAlert", "确定"))->click();
    EXPECT_TRUE(MayEnd());
}

TEST_F(RegistryTest, TitleBarHelpersRemoveTheirButtons) {
    QPointer<PasswordExtractDialog> dialog =
        BaseWindowController::initWithDialogName<PasswordExtractDialog>();
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint) << "no zoom on any dialog";
    const struct {
        void (BaseWindowController::*hide)();
        Qt::WindowType gone;
    } cases[] = {
        {&BaseWindowController::hideMiniaturizeButton, Qt::WindowMinimizeButtonHint},
        {&BaseWindowController::hideCloseButton, Qt::WindowCloseButtonHint},
    };
    for (const auto& c : cases) {
        // Sets the flag first, so the check below proves the helper clears it rather than finding
        // it already clear.
        dialog->setWindowFlag(c.gone, true);
        (dialog->*c.hide)();
        EXPECT_FALSE(dialog->windowFlags() & c.gone);
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowTitleHint) << "the title bar stays";
    }
    // What this test checks of hideTitlebar is that the window title ends up empty.
    dialog->hideTitlebar();
    EXPECT_TRUE(dialog->windowTitle().isEmpty());
    // Never shown, so closing it unregisters it at once.
    dialog->closeDialog();
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
