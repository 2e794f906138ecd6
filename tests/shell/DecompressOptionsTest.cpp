// The extraction options dialog as the file manager opens it: what it proposes, where each
// archive really goes, the typed destination, the folder chooser, no access, the shared setting
// that opens the folder afterwards, the keyboard, and the extract-to request that opens it.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "AutoOpenFolderCheckBox.h"
#include "AutoOpenFolderSetting.h"
#include "CreateDecompressDialog.h"
#include "CreateDecompressView.h"
#include "DialogAnnouncer.h"
#include "GroupContainer.h"
#include "OCUtil.h"
#include "PageTestSupport.h"
#include "ProgressDialog.h"
#include "PropertyList.h"
#include "QorAlert.h"
#include "QtPrinters.h"
#include "SandBoxHelper.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// A click on the box itself, where a user ticks it.
void Tick(QCheckBox* box) {
    // The click lands half the box's height in from its left and top edges, so a 20-pixel-high box
    // is clicked at (10, 10). That is the left end of the widget, where the indicator is, rather
    // than its middle, which QTest clicks when no point is given.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Counts only the progress windows in the list. Each match adds the bool as 1 and any other
// controller adds 0, so a list holding just the options dialog counts 0.
int Count(const QList<BaseWindowController*>& dialogs) {
    int progress = 0;
    for (BaseWindowController* dialog : dialogs)
        progress += qobject_cast<ProgressDialog*>(dialog) != nullptr;
    return progress;
}

// Counted as they open: archives this small may be done, and their windows gone, before the
// click has returned.
int ProgressWindowsOpenedBy(QAbstractButton* button) {
    // The observer is the connection's context object. It is destroyed when the function returns,
    // which drops the connection, so later announcements never write to the dead `opened`.
    QObject observer;
    int opened = 0;
    // Only additions of a ProgressDialog add 1. Removals and additions of other dialogs add 0, so
    // a window that opens and closes during the click still counts once.
    QObject::connect(&DialogAnnouncer::shared(), &DialogAnnouncer::dialogNotification, &observer,
                     [&opened](const DialogAnnouncement& announcement) {
                         opened += announcement.change == DialogAnnouncement::Change::Added &&
                                   qobject_cast<ProgressDialog*>(announcement.dialog) != nullptr;
                     });
    // Only announcements made while the click runs are counted. A progress window announced after
    // UserClick returns is missed.
    UserClick(button);
    return opened;
}

class DecompressOptionsTest : public ShellTest {
protected:
    // `fill` sets the paths before the dialog is shown. The wait uses EXPECT, so the dialog is
    // returned even when it never showed a path, and the test goes on to fail on its own checks.
    CreateDecompressDialog* Open(const std::function<void(CreateDecompressDialog&)>& fill) {
        auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
        fill(*dialog);
        dialog->showDialog();
        EXPECT_TRUE(
            WaitFor([&] { return dialog->isVisible() && !Field(dialog)->text().isEmpty(); }));
        return dialog;
    }
    // The destination field, despite the member's name.
    static QLineEdit* Field(CreateDecompressDialog* dialog) { return dialog->view()->pathLabel(); }

    // Types the text into the field as a user does and ends the edit with the key.
    static void Type(CreateDecompressDialog* dialog, const QString& text, Qt::Key end) {
        // The dialog must be the active window before typing, or the key clicks may not reach the
        // field.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QLineEdit* field = Field(dialog);
        field->setFocus(Qt::MouseFocusReason);
        // Selecting everything first makes the typed text replace the proposal instead of being
        // inserted into it.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Return and Tab both end the edit. The cases use each, to show that Return on a refused
        // path does not also confirm.
        QTest::keyClick(field, end);
    }

    // The alert on screen, its text and detail, then dismissed.
    static std::pair<QString, QString> TakeAlert() {
        // With no alert on screen this returns two empty strings, so the caller's comparisons fail
        // instead of crashing.
        QorAlert* alert = WaitForWindow<QorAlert>();
        if (!alert)
            return {};
        std::pair<QString, QString> said{alert->text(), alert->informativeText()};
        alert->close();
        // Waiting until the alert is gone keeps a later TakeAlert from finding and reporting this
        // same alert again.
        EXPECT_TRUE(WaitFor([] { return VisibleWindows<QorAlert>().isEmpty(); }));
        return said;
    }

    // The delegate's list holds both the options dialogs and the progress windows, so an empty
    // list means every extraction has ended and every dialog has left.
    bool AllDone() {
        return WaitFor([&] { return delegate.dialogArray().isEmpty(); });
    }
};

TEST_F(DecompressOptionsTest, EachArchiveGoesIntoItsOwnFolderUnderTheDestination) {
    TempDir dir;
    const fs::path a = MakeArchive(dir / "a.zip", {"one.txt"});
    const fs::path b = MakeArchive(dir / "b.7z", {"two.txt", "sub/three.txt"});
    const fs::path destination = dir / "D";
    QPointer<CreateDecompressDialog> dialog = Open([&](CreateDecompressDialog& d) {
        d.setPath(Q(destination), {Q(a), Q(b)});
    });
    // Whole archives get the destination as it is. Each archive's own folder is added only when
    // extracting: a.zip goes into D/a and b.7z into D/b.
    EXPECT_EQ(Field(dialog)->text(), Q(destination));
    EXPECT_EQ(dialog->view()->files(), (QStringList{Q(a), Q(b)}));
    EXPECT_TRUE(dialog->view()->autoOpenDirectory()->isChecked()) << "the setting starts true";
    Screenshot(dialog, "decompress_options");

    // Two archives give two progress windows. They are counted as they open because they may
    // already be closed when the click returns.
    EXPECT_EQ(ProgressWindowsOpenedBy(dialog->view()->confirmButton()), 2)
        << "one progress window per archive";
    ASSERT_TRUE(AllDone());
    // Leaving the registry ends the dialog on the next turn of the loop.
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull(); })) << "the dialog closes itself";
    EXPECT_EQ(ReadFile(destination / "a" / "one.txt"), "one.txt");
    EXPECT_EQ(ReadFile(destination / "b" / "two.txt"), "two.txt");
    EXPECT_EQ(ReadFile(destination / "b" / "sub" / "three.txt"), "sub/three.txt");
    // The setting starts ticked, so both new folders are opened. Opening may come after the
    // extraction ends, hence the wait.
    EXPECT_TRUE(WaitFor([&] {
        const QStringList opened = OpenedFolders();
        return opened.contains(Q(destination / "a")) && opened.contains(Q(destination / "b"));
    }));
}

// From the file manager: only the chosen entries, into a folder named after the archive.
TEST_F(DecompressOptionsTest, ChosenEntriesOfOneArchiveGoIntoTheFolderShown) {
    TempDir dir;
    const fs::path x = MakeArchive(dir / "x.7z", {"keep.txt", "docs/keep too.txt", "skip.txt"});
    QPointer<CreateDecompressDialog> dialog = Open([&](CreateDecompressDialog& d) {
        // This overload takes one archive and its chosen entries. The proposal then gains the
        // archive's stem, so F becomes F/x.
        d.setPath(Q(dir / "F"), Q(x), {"keep.txt", "docs/keep too.txt"});
    });
    EXPECT_EQ(Field(dialog)->text(), Q(dir / "F" / "x"));
    EXPECT_EQ(dialog->view()->files(), QStringList{Q(x)});

    EXPECT_EQ(ProgressWindowsOpenedBy(dialog->view()->confirmButton()), 1);
    ASSERT_TRUE(AllDone());
    // skip.txt was not chosen and is absent. The docs folder is created only because it holds a
    // chosen entry.
    EXPECT_EQ(TreeOf(dir / "F" / "x"),
              (std::vector<std::string>{"docs", "docs/keep too.txt", "keep.txt"}));
}

// Entries are proposed a new folder: beside one of the archive's name, the next free name.
TEST_F(DecompressOptionsTest, TheEntriesAreProposedANewFolder) {
    TempDir dir;
    // A folder named x already exists under F, so the proposal moves on to "x 1".
    WriteFile(dir / "F" / "x" / "mine.txt", "mine");
    auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
    dialog->setPath(Q(dir / "F"), Q(dir / "x.7z"), {"e.txt"});
    EXPECT_EQ(dialog->view()->expectArchiveFilePath(), Q(dir / "F" / "x 1"));
    // The dialog was never shown, so it is closed directly rather than through the user.
    dialog->closeDialog();
}

TEST_F(DecompressOptionsTest, TheProposalIsThePathLessItsExtension) {
    // Only the last component loses its extension. A leading-dot name like .config keeps it, and
    // the dot in v1.2 is untouched. With entries, the archive stem is added after stripping:
    // /u/release.2024 with x.rar gives /u/release/x, and s.tar.gz gives s, so both of its
    // extensions go.
    const struct {
        const char* path;
        const char* entriesOf;
        const char* proposal;
    } cases[] = {
        {"/u/release.2024", nullptr, "/u/release"},      {"/u/release", nullptr, "/u/release"},
        {"/u/.config", nullptr, "/u/.config"},           {"/u/v1.2/out", nullptr, "/u/v1.2/out"},
        {"/u/release.2024", "/a/x.rar", "/u/release/x"}, {"/u/F", "/a/s.tar.gz", "/u/F/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
        if (c.entriesOf)
            dialog->setPath(c.path, QString::fromUtf8(c.entriesOf), {"e.txt"});
        else
            dialog->setPath(c.path, {"/a/x.zip"});
        EXPECT_EQ(dialog->view()->expectArchiveFilePath(), c.proposal);
        // The field is waited for rather than read at once, since it may fill in after setPath
        // returns.
        EXPECT_TRUE(WaitFor([&] { return Field(dialog)->text() == c.proposal; }));
        dialog->closeDialog();
    }
}

// A typed folder needs an existing ancestor below the root; a refused one puts back the proposal
// (not a folder chosen since), says why, and Enter on it starts nothing.
TEST_F(DecompressOptionsTest, ATypedDestinationIsCheckedAndARefusedOneIsPutBack) {
    TempDir dir;
    const fs::path a = MakeArchive(dir / "a.zip", {"one.txt"});
    fs::create_directories(dir / "chosen");
    QPointer<CreateDecompressDialog> dialog =
        Open([&](CreateDecompressDialog& d) { d.setPath(Q(dir / "out"), {Q(a)}); });

    QList<SandBoxHelper::PanelRequest> asked;
    // Records each request to the folder chooser and answers it with the `chosen` folder, as a
    // user picking it would.
    SandBoxHelper::sharedInstance().setPanelAnswer(
        [&](const SandBoxHelper::PanelRequest& request) -> std::optional<QList<QUrl>> {
            asked << request;
            return QList<QUrl>{QUrl::fromLocalFile(Q(dir / "chosen"))};
        });
    UserClick(dialog->view()->openDirectory());
    // The answer is reset so that panels opened later in the test are not answered by this stub.
    SandBoxHelper::sharedInstance().setPanelAnswer({});
    ASSERT_EQ(asked.size(), 1);
    // dir/out does not exist yet, so the chooser starts at its existing parent, the test folder.
    EXPECT_EQ(asked[0].start, QUrl::fromLocalFile(Q(dir.Path())))
        << "the chooser starts where the field points (its existing part)";
    EXPECT_FALSE(asked[0].canChooseFiles);
    EXPECT_FALSE(asked[0].multiple);
    EXPECT_EQ(Field(dialog)->text(), Q(dir / "chosen"));
    // The chosen folder fills the field but does not become the proposal, which stays dir/out.
    EXPECT_EQ(dialog->view()->expectArchiveFilePath(), Q(dir / "out")) << "shown only";

    const struct {
        QString typed;
        Qt::Key end;
        // A root that does not exist and a relative path are refused. new/deeper is accepted
        // because the test folder, its ancestor, exists even though neither folder below it does.
        bool accepted;
    } cases[] = {
        {"/qorvex-nonexistent-root/out", Qt::Key_Return, false},
        {"relative/out", Qt::Key_Tab, false},
        {Q(dir / "new" / "deeper"), Qt::Key_Tab, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Taken each round, because a refusal restores the proposal and not the field's text. In
        // the first round the field shows dir/chosen, yet after the refusal it shows dir/out.
        const QString before = dialog->view()->expectArchiveFilePath();
        Type(dialog, c.typed, c.end);
        if (c.accepted) {
            EXPECT_EQ(dialog->view()->expectArchiveFilePath(), c.typed);
            EXPECT_EQ(Field(dialog)->text(), c.typed);
            continue;
        }
        const auto [message, detail] = TakeAlert();
        EXPECT_EQ(message, Tr("CreateDecompressView", "请填入正确路径"));
        // The alert's detail repeats the refused text exactly as typed.
        EXPECT_EQ(detail, c.typed);
        EXPECT_EQ(Field(dialog)->text(), before);
        EXPECT_EQ(dialog->view()->expectArchiveFilePath(), before);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible()) << "Enter on a refused path confirms nothing";
        // No progress window means the Return that ended the first case started no extraction.
        EXPECT_EQ(Count(delegate.dialogArray()), 0);
    }

    // Enter on an accepted path confirms with it.
    Field(dialog)->setFocus(Qt::MouseFocusReason);
    // The accepted path becomes the destination, and the archive's folder a is created inside it.
    QTest::keyClick(Field(dialog), Qt::Key_Return);
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(ReadFile(dir / "new" / "deeper" / "a" / "one.txt"), "one.txt");
}

// Nobody, root included, can write below a file: the dialog says so and stays.
TEST_F(DecompressOptionsTest, NoAccessToTheDestinationKeepsTheDialogOpen) {
    TempDir dir;
    const fs::path a = MakeArchive(dir / "a.zip", {"one.txt"});
    WriteFile(dir / "plain.txt", "a file, not a folder");
    QPointer<CreateDecompressDialog> dialog =
        Open([&](CreateDecompressDialog& d) { d.setPath(Q(dir / "out"), {Q(a)}); });
    // The field accepts this path because an ancestor, the test folder, exists. The refusal comes
    // only on confirming.
    Type(dialog, Q(dir / "plain.txt" / "out"), Qt::Key_Tab);
    EXPECT_EQ(Field(dialog)->text(), Q(dir / "plain.txt" / "out")) << "an ancestor exists";
    UserClick(dialog->view()->confirmButton());
    const auto [message, detail] = TakeAlert();
    EXPECT_EQ(message, Tr("AccessRefusal", "无法写入文件夹“%1”").arg(Q(dir / "plain.txt" / "out")));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Count(delegate.dialogArray()), 0);
    // Only the two files made here remain: no out folder, nothing under plain.txt.
    EXPECT_EQ(TreeOf(dir.Path()), (std::vector<std::string>{"a.zip", "plain.txt"}));
}

// The setting unticked in one dialog: stored, the other open dialog follows, and the next
// extraction leaves the folder closed. An archive named like an application bundle loses that
// extension too.
TEST_F(DecompressOptionsTest, TheSettingIsSharedAndFollowedByTheNextExtraction) {
    TempDir dir;
    // Foo.app.zip extracts into Foo, losing both .zip and .app.
    const fs::path app = MakeArchive(dir / "Foo.app.zip", {"one.txt"});
    QPointer<CreateDecompressDialog> first =
        Open([&](CreateDecompressDialog& d) { d.setPath(Q(dir / "out"), {Q(app)}); });
    QPointer<CreateDecompressDialog> second =
        Open([&](CreateDecompressDialog& d) { d.setPath(Q(dir / "out"), {Q(app)}); });
    AutoOpenFolderCheckBox* box = second->view()->autoOpenDirectory();
    ASSERT_TRUE(first->view()->autoOpenDirectory()->isChecked());

    // The box starts ticked, so three clicks give unticked, ticked, unticked. The first dialog and
    // the stored value follow each click.
    for (const bool ticked : {false, true, false}) {
        SCOPED_TRACE(ticked);
        Tick(box);
        EXPECT_EQ(box->isChecked(), ticked);
        EXPECT_EQ(first->view()->autoOpenDirectory()->isChecked(), ticked);
        EXPECT_EQ(OCUtil::loadDataFromSharePlistWithKey(AutoOpenFolderSetting::kKey), ticked);
    }
    // Read straight from the file, so the value is known to be on disk. An unreadable file gives
    // an empty map, whose missing key is not false and fails the check.
    const QVariantMap stored =
        platform::PropertyList::read(OCUtil::plistShareFilePath()).value_or(QVariant()).toMap();
    EXPECT_EQ(stored.value(AutoOpenFolderSetting::kKey), QVariant(false));
    Screenshot(second, "decompress_options_unticked");

    UserClick(first->view()->confirmButton());
    ASSERT_TRUE(WaitFor([&] { return Count(delegate.dialogArray()) == 0 && first.isNull(); }));
    EXPECT_EQ(ReadFile(dir / "out" / "Foo" / "one.txt"), "one.txt");
    // Time for a folder to open had the setting been ignored, before checking that none did.
    RunFor(100);
    EXPECT_TRUE(OpenedFolders().isEmpty());

    // A dialog that has left the screen no longer follows; back on screen, it shows the setting
    // and follows again.
    second->hide();
    // The hidden dialog's box stays unticked after the change. Shown again, it picks up the
    // setting, true, and follows the next change back to false.
    AutoOpenFolderSetting::change(true, nullptr);
    EXPECT_FALSE(box->isChecked());
    second->show();
    EXPECT_TRUE(box->isChecked());
    AutoOpenFolderSetting::change(false, nullptr);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(DecompressOptionsTest, TheKeyboardReachesEveryControlAndEscapeCloses) {
    QPointer<CreateDecompressDialog> dialog =
        Open([](CreateDecompressDialog& d) { d.setPath("/tmp/out", {"/tmp/a.zip"}); });
    CreateDecompressView* view = dialog->view();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Focus starts on the field, and each Tab must move to the next control in this order.
    view->pathLabel()->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> order{view->pathLabel(), view->openDirectory(), view->autoOpenDirectory(),
                                view->confirmButton()};
    for (QWidget* control : order) {
        EXPECT_EQ(dialog->focusWidget(), control) << control->objectName().toStdString();
        EXPECT_FALSE(AccessibleName(control).isEmpty()) << control->objectName().toStdString();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    }
    // The Tab from the confirm button wraps around to the field.
    EXPECT_EQ(dialog->focusWidget(), order.constFirst());
    EXPECT_EQ(AccessibleName(view->pathLabel()), Tr("CreateDecompressView", "解压到"));
    EXPECT_TRUE(view->confirmButton()->isDefault());
    EXPECT_TRUE(FocusIsVisible(view->confirmButton()));
    EXPECT_TRUE(FocusIsVisible(view->autoOpenDirectory()));
    // Escape closes the dialog, which then leaves the registry without starting anything.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(AllDone());
    EXPECT_EQ(Count(delegate.dialogArray()), 0);
}

// A focused button answers Return itself: the folder chooser opens its panel (answered as
// cancelled here) and nothing starts; from elsewhere Return confirms.
TEST_F(DecompressOptionsTest, AFocusedButtonAnswersReturnItself) {
    TempDir dir;
    const fs::path a = MakeArchive(dir / "a.zip", {"one.txt"});
    const struct {
        const char* name;
        std::function<QWidget*(CreateDecompressView&)> control;
        bool confirms;
    } cases[] = {
        {"folder chooser", [](CreateDecompressView& v) { return v.openDirectory(); }, false},
        {"open-the-folder box", [](CreateDecompressView& v) { return v.autoOpenDirectory(); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, so each case counts only its own closed panels.
        const std::shared_ptr<int> panels = CountClosedPanels();
        QPointer<CreateDecompressDialog> dialog =
            Open([&](CreateDecompressDialog& d) { d.setPath(Q(dir / "out"), {Q(a)}); });
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Return must go to the dialog's focused control, so the dialog is made the active window
        // and the focus is confirmed before the key.
        QApplication::setActiveWindow(dialog);
        QWidget* control = c.control(*dialog->view());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([control] { return control->hasFocus(); }));
        QTest::keyClick(control, Qt::Key_Return);
        // The folder chooser opens one panel and confirms nothing. The box opens no panel, and
        // Return there reaches the default confirm button.
        EXPECT_EQ(*panels, c.confirms ? 0 : 1);
        if (c.confirms) {
            EXPECT_TRUE(AllDone());
            EXPECT_EQ(ReadFile(dir / "out" / "a" / "one.txt"), "one.txt");
        } else {
            RunFor(100);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(Count(delegate.dialogArray()), 0);
            // The dialog that stayed open is closed so the registry empties before the next case.
            dialog->close();
            EXPECT_TRUE(AllDone());
        }
        SandBoxHelper::sharedInstance().setPanelAnswer({});
    }
    // Only the box's case extracted, so out holds just a and its file.
    EXPECT_EQ(TreeOf(dir.Path() / "out"), (std::vector<std::string>{"a", "a/one.txt"}));
}

// Writes the hand-off file, holding the destination and the archives, that an extract request
// reads from the shared group container.
void WriteHandOff(const fs::path& outPath, const std::vector<fs::path>& files) {
    QStringList paths;
    for (const fs::path& file : files)
        paths << Q(file);
    ASSERT_TRUE(
        platform::PropertyList::write(platform::GroupContainer::filePath("SharedData.plist"),
                                      QVariantMap{{"outPath", Q(outPath)}, {"files", paths}}));
}

// Extract-to, with any host but "Here" or none, opens the dialog with the hand-off's paths;
// confirming extracts.
TEST_F(DecompressOptionsTest, AnExtractToRequestOpensTheDialog) {
    TempDir dir;
    const fs::path a = MakeArchive(dir / "a.zip", {"one.txt"});
    const char* urls[] = {"QorDecompress://", "QorDecompress:", "QorDecompress://here",
                          "QorDecompress://There"};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // The hand-off is written again before each request, so every request reads the same
        // paths.
        WriteHandOff(dir / "out.d", {a});
        delegate.openURLs({url});
        EXPECT_TRUE(delegate.isStartFromURL());
        auto* dialog = WaitForWindow<CreateDecompressDialog>();
        ASSERT_TRUE(dialog);
        // The hand-off names out.d, and the field shows it without the extension as dir/out.
        EXPECT_TRUE(WaitFor([&] { return Field(dialog)->text() == Q(dir / "out"); }));
        EXPECT_EQ(dialog->view()->files(), QStringList{Q(a)});
        dialog->close();
        ASSERT_TRUE(AllDone());
    }
    // This hand-off names out without an extension, so confirming extracts into out/a.
    WriteHandOff(dir / "out", {a});
    delegate.openURLs({"QorDecompress://"});
    auto* dialog = WaitForWindow<CreateDecompressDialog>();
    ASSERT_TRUE(dialog);
    UserClick(dialog->view()->confirmButton());
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(ReadFile(dir / "out" / "a" / "one.txt"), "one.txt");
}

// Extract-here from the file manager opens the folder whatever the setting says: the setting is
// the dialog's and the page's.
TEST_F(DecompressOptionsTest, ExtractHereOpensTheFolderWhateverTheSetting) {
    TempDir dir;
    const fs::path a = MakeArchive(dir / "a.zip", {"one.txt"});
    // The setting is off, yet the extract-here request below still opens the folder.
    AutoOpenFolderSetting::change(false, nullptr);
    WriteHandOff(dir / "out", {a});
    delegate.openURLs({"QorDecompress://Here"});
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(ReadFile(dir / "out" / "a" / "one.txt"), "one.txt");
    // The only folder opened is the new one, out/a, not the destination out.
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders() == QStringList{Q(dir / "out" / "a")}; }));
}

} // namespace
} // namespace qorvex::test

// Every test here runs through the shell tests' shared runner.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
