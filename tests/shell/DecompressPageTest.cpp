// The extraction page as a person uses it: archives dropped or handed over by the home page, a
// non-archive turned away, the destination typed or proposed, start with the ticked archives (each
// into its own folder), the open-the-folder setting kept in step with an open dialog, and the
// keyboard.
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AutoOpenFolderCheckBox.h"
#include "AutoOpenFolderSetting.h"
#include "CreateDecompressDialog.h"
#include "CreateDecompressView.h"
#include "DecompressViewController.h"
#include "FileTableCellView.h"
#include "HomeItemView.h"
#include "HomeViewController.h"
#include "LeftViewController.h"
#include "OCUtil.h"
#include "PageTestSupport.h"
#include "ProgressDialog.h"
#include "QorAlert.h"
#include "QorSplitViewController.h"
#include "QorView.h"
#include "QtPrinters.h"
#include "SandBoxHelper.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Counts the dialogs that are progress windows: qobject_cast yields null for any other kind and
// the comparison adds 1 or 0, so a list with two progress windows and one options dialog gives 2.
int ProgressWindows(const QList<BaseWindowController*>& dialogs) {
    int count = 0;
    for (BaseWindowController* dialog : dialogs)
        count += qobject_cast<ProgressDialog*>(dialog) != nullptr;
    return count;
}

// Clicks half the box's height in from its top-left corner, which lands in the square at the box's
// left end however wide its label is; a box 20 pixels high is clicked at (10, 10).
void Tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Each test gets a temporary folder with a.zip and b.7z, one entry apiece, plus the plain
// notes.txt, and a freshly built extraction page on screen.
class DecompressPageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The tests read each extracted entry back expecting its own name as its content, as
        // one.txt is checked below.
        a = MakeArchive(dir / "in" / "a.zip", {"one.txt"});
        b = MakeArchive(dir / "in" / "b.7z", {"two.txt"});
        WriteFile(dir / "in" / "notes.txt", "notes");
        page.reset(LayoutResource::instantiate<DecompressViewController>());
        page->show();
        // A fatal failure here stops the test before its body runs, so no test works on a page
        // that never reached the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        // Cleared before the page goes, so no panel answer a test installed, which may capture
        // that test's locals by reference, stays installed afterwards.
        SandBoxHelper::sharedInstance().setPanelAnswer({});
        page.reset();
        ShellTest::TearDown();
    }

    // Full paths in the page's order, repeats included, which is what the drop cases compare
    // against.
    QStringList Listed() const {
        QStringList paths;
        for (const QorFileDataPtr& item : page->fileList())
            paths << item->fileFullPath();
        return paths;
    }
    // The widget shown in that row of the list; null when it is not a FileTableCellView.
    FileTableCellView* Row(int row) const {
        return qobject_cast<FileTableCellView*>(
            page->fileTableView()->itemWidget(page->fileTableView()->item(row)));
    }
    // True once the delegate holds no dialog, that is when every window an extraction opened has
    // closed; false if WaitFor gives up first.
    bool AllDone() {
        return WaitFor([&] { return delegate.dialogArray().isEmpty(); });
    }

    TempDir dir;
    fs::path a;
    fs::path b;
    std::unique_ptr<DecompressViewController> page;
};

TEST_F(DecompressPageTest, StartsEmptyWithItsTitleAndItsControlsOff) {
    EXPECT_EQ(page->mainTitle()->text(),
              Tr("DecompressViewController", "一键高速解压，71种压缩格式支持"));
    EXPECT_TRUE(page->addFile()->isVisible());
    EXPECT_TRUE(page->customStackView()->isVisible());
    // The setting box reads ticked yet stays unusable until an archive is listed.
    EXPECT_FALSE(page->autoOpenFile()->isEnabled());
    EXPECT_TRUE(page->autoOpenFile()->isChecked());
    EXPECT_TRUE(page->filePathLabel()->text().isEmpty());
    Screenshot(page.get(), "decompress_page_empty");

    // The alert's text is caught rather than shown, so the click returns without anyone answering
    // it.
    QString alert;
    AnswerNextAlert(&alert);
    QTest::mouseClick(page->startDeompressButton(), Qt::LeftButton);
    EXPECT_EQ(alert, Tr("DecompressViewController", "未选择待解压的文件"));
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
}

// Only archives come in, the same one as often as it is dropped; one non-archive turns the whole
// drop away.
TEST_F(DecompressPageTest, OnlyArchivesAreGatheredAndRepeatsAreKept) {
    // The cases run in order on one page, each starting from the list the one before left: the
    // first drop is refused whole though a.zip is an archive, the next two leave a, b, a, and the
    // last, refused, leaves those three.
    const struct {
        const char* name;
        QList<QUrl> urls;
        QStringList listed;
        bool refused;
    } cases[] = {
        {"archive and text file", {Url(a), Url(dir / "in" / "notes.txt")}, {}, true},
        {"two archives", {Url(a), Url(b)}, {Q(a), Q(b)}, false},
        {"the same archive again", {Url(a)}, {Q(a), Q(b), Q(a)}, false},
        {"text file on the list", {Url(dir / "in" / "notes.txt")}, {Q(a), Q(b), Q(a)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString alert;
        // Only refused cases catch an alert; the others expect the caught text to stay empty.
        if (c.refused)
            AnswerNextAlert(&alert);
        // An empty page takes drops on its empty-state area and a filled one on its list area.
        QorView* area = page->fileList().isEmpty() ? page->customView2() : page->customView1();
        // Drop succeeds in the refused cases too; the refusal shows only as the alert and the
        // unchanged list.
        EXPECT_TRUE(Drop(area, c.urls));
        EXPECT_EQ(alert,
                  c.refused ? Tr("DecompressViewController", "此界面应导入压缩文件") : QString());
        EXPECT_EQ(Listed(), c.listed);
    }
    EXPECT_EQ(page->fileTableView()->count(), 3);
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in")) << "the first archive's folder";
    EXPECT_TRUE(page->autoOpenFile()->isEnabled());
    Screenshot(page.get(), "decompress_page_archives");
}

// The ticked archives only, each in a window of its own, into the folder the field shows; the
// page keeps its list. Unticked on the page, the setting leaves the folder closed.
TEST_F(DecompressPageTest, StartExtractsEachTickedArchiveIntoItsOwnFolder) {
    // Foo.app.zip checks the folder name: it is extracted into out/Foo, so both suffixes are
    // dropped.
    const fs::path c = MakeArchive(dir / "in" / "Foo.app.zip", {"three.txt"});
    page->dragInFiles({Url(a), Url(b), Url(c)});
    // Rows start ticked; this click unticks b, the second row.
    QTest::mouseClick(Row(1)->isSelectButton(), Qt::LeftButton);
    // Unticking on the page stores the setting at once, which the next line reads back as false.
    Tick(page->autoOpenFile());
    EXPECT_FALSE(OCUtil::loadDataFromSharePlistWithKey(AutoOpenFolderSetting::kKey));

    // The folder does not exist yet; the entries read back below show that extraction creates it.
    const fs::path out = dir / "out" / "new";
    page->filePathLabel()->setFocus();
    // Selecting all first makes the typed text replace the proposed folder instead of adding to
    // it.
    page->filePathLabel()->selectAll();
    QTest::keyClicks(page->filePathLabel(), Q(out));
    // Tab moves focus out of the field, which commits the typed folder.
    QTest::keyClick(page->filePathLabel(), Qt::Key_Tab);
    EXPECT_EQ(page->expectArchiveFilePath(), Q(out));

    QTest::mouseClick(page->startDeompressButton(), Qt::LeftButton);
    // One progress window per ticked archive: a and Foo.app.zip, not b.
    EXPECT_EQ(ProgressWindows(delegate.dialogArray()), 2);
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(ReadFile(out / "a" / "one.txt"), "one.txt");
    EXPECT_EQ(ReadFile(out / "Foo" / "three.txt"), "three.txt");
    EXPECT_FALSE(fs::exists(out / "b")) << "b was unticked";
    // Gives a folder opening that the unticked setting should prevent time to happen before
    // checking that none did.
    RunFor(100);
    EXPECT_TRUE(OpenedFolders().isEmpty());
    EXPECT_EQ(Listed(), (QStringList{Q(a), Q(b), Q(c)}));

    // The button opens the destination whatever the setting says.
    QTest::mouseClick(page->openDirectoryButton(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders() == QStringList{Q(out)}; }));
}

TEST_F(DecompressPageTest, TheDestinationIsCheckedAndNoAccessSaysSo) {
    // A regular file, so a path below it can be typed but never written to.
    WriteFile(dir / "plain.txt", "a file, not a folder");
    page->dragInFiles({Url(a)});
    // The path under a nonexistent root is refused as soon as it is committed; the path below
    // plain.txt passes that check and is refused only when extraction starts.
    const struct {
        QString typed;
        bool accepted;
    } cases[] = {
        {"/qorvex-nonexistent-root/out", false},
        {Q(dir / "plain.txt" / "out"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString alert;
        QString detail;
        // Catches both the alert's text and its detail, which for a refused path is the path as
        // typed.
        if (!c.accepted)
            AnswerNextAlert(&alert, &detail);
        page->filePathLabel()->setFocus();
        page->filePathLabel()->selectAll();
        QTest::keyClicks(page->filePathLabel(), c.typed);
        QTest::keyClick(page->filePathLabel(), Qt::Key_Return);
        EXPECT_EQ(alert, c.accepted ? QString() : Tr("DecompressViewController", "请填入正确路径"));
        EXPECT_EQ(detail, c.accepted ? QString() : c.typed);
        // A refused path puts the field back to dir/in, the folder proposed for a.zip; an accepted
        // one stays as typed.
        EXPECT_EQ(page->filePathLabel()->text(), c.accepted ? c.typed : Q(dir / "in"));
    }
    // Nobody, root included, can write below a file.
    QTest::mouseClick(page->startDeompressButton(), Qt::LeftButton);
    // This refusal is a QorAlert window on screen, so it is waited for and closed rather than
    // caught.
    QorAlert* alert = WaitForWindow<QorAlert>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(),
              Tr("AccessRefusal", "无法写入文件夹“%1”").arg(Q(dir / "plain.txt" / "out")));
    alert->close();
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
}

// A delete leaves the destination as it was; the last one empties the page.
TEST_F(DecompressPageTest, DeletingKeepsTheDestinationUntilTheListIsEmpty) {
    // Kept outside dir/in, so its folder differs from the one proposed for a.zip.
    const fs::path elsewhere = MakeArchive(dir / "other" / "c.zip", {"c.txt"});
    page->dragInFiles({Url(a), Url(elsewhere)});
    // Row 0 is a.zip; once it goes the remaining archive moves up to row 0, which the second click
    // removes.
    QTest::mouseClick(Row(0)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList{Q(elsewhere)});
    // The destination still names a.zip's folder although only the archive from dir/other is left.
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in"));
    QTest::mouseClick(Row(0)->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(page->customStackView()->isVisible());
    EXPECT_TRUE(page->filePathLabel()->text().isEmpty());
    EXPECT_FALSE(page->autoOpenFile()->isEnabled());
}

// Whichever place the user changes, the other follows; each stores it.
TEST_F(DecompressPageTest, TheSettingFollowsBetweenThePageAndAnOpenDialog) {
    page->dragInFiles({Url(a)});
    // A dialog opened beside the page, given dir/out as its folder and a.zip as its file.
    auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
    dialog->setPath(Q(dir / "out"), {Q(a)});
    dialog->showDialog();
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    QCheckBox* dialogBox = dialog->view()->autoOpenDirectory();
    // Each Tick toggles the box it is sent to, so from the ticked start the page's box goes off,
    // the dialog's on, then off again; after each the other box and the stored setting must agree.
    const struct {
        const char* name;
        QCheckBox* changed;
        QCheckBox* follows;
        bool ticked;
    } cases[] = {
        {"page unticked", page->autoOpenFile(), dialogBox, false},
        {"dialog ticked", dialogBox, page->autoOpenFile(), true},
        {"dialog unticked", dialogBox, page->autoOpenFile(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tick(c.changed);
        EXPECT_EQ(c.changed->isChecked(), c.ticked);
        EXPECT_EQ(c.follows->isChecked(), c.ticked);
        EXPECT_EQ(OCUtil::loadDataFromSharePlistWithKey(AutoOpenFolderSetting::kKey), c.ticked);
    }
    // Extracts into dir/out/a with the setting left unticked by the last case.
    UserClick(dialog->view()->confirmButton());
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(ReadFile(dir / "out" / "a" / "one.txt"), "one.txt");
    RunFor(100);
    EXPECT_TRUE(OpenedFolders().isEmpty()) << "the dialog followed the page's setting";
}

TEST_F(DecompressPageTest, TheKeyboardReachesEveryControl) {
    page->dragInFiles({Url(a)});
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // TabFocusReason makes the start of the walk look like focus reached by keyboard.
    page->addFile()->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> order{page->addFile(),
                                page->more(),
                                page->filePathLabel(),
                                page->changeButton(),
                                page->openDirectoryButton(),
                                page->autoOpenFile(),
                                page->startDeompressButton()};
    // Each control must hold focus in turn, carry an accessible name, and hand focus to the next
    // in the list on Tab.
    for (QWidget* control : order) {
        EXPECT_EQ(page->focusWidget(), control) << control->objectName().toStdString();
        EXPECT_FALSE(AccessibleName(control).isEmpty()) << control->objectName().toStdString();
        QTest::keyClick(page->focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(FocusIsVisible(page->startDeompressButton()));
    // Focus goes back to the start button, since the loop's last Tab moved it away.
    page->startDeompressButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->startDeompressButton(), Qt::Key_Return);
    EXPECT_EQ(ProgressWindows(delegate.dialogArray()), 1) << "Enter starts";
    ASSERT_TRUE(AllDone());
    // No folder was typed, so a.zip goes into a folder named after it beside it, dir/in/a.
    EXPECT_EQ(ReadFile(dir / "in" / "a" / "one.txt"), "one.txt");
}

// Return starts from anywhere on the page but a push button, which answers it itself: the
// buttons open their panels (answered as cancelled here) and start nothing.
TEST_F(DecompressPageTest, ReturnStartsUnlessAButtonHasTheKeyboard) {
    page->dragInFiles({Url(a)});
    const struct {
        const char* name;
        QWidget* control;
        bool starts;
    } cases[] = {
        {"path field", page->filePathLabel(), true},
        {"open-the-folder box", page->autoOpenFile(), true},
        {"add files", page->addFile(), false},
        {"change the folder", page->changeButton(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter each case for closed panels; it stays 0 when Return started extraction
        // instead.
        const std::shared_ptr<int> panels = CountClosedPanels();
        // Made active again at the start of each case so the Return reaches the focused control.
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        c.control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.control, Qt::Key_Return);
        EXPECT_EQ(*panels, c.starts ? 0 : 1);
        if (c.starts) {
            EXPECT_TRUE(WaitFor([&] { return fs::exists(dir / "in" / "a" / "one.txt"); }));
        } else {
            // Gives a wrongly started extraction time to write before checking that nothing did.
            RunFor(100);
            EXPECT_FALSE(fs::exists(dir / "in" / "a"));
        }
        // Waits out any extraction, then removes its output so the next case's check starts with
        // nothing on disk.
        ASSERT_TRUE(AllDone());
        fs::remove_all(dir / "in" / "a");
        // Cleared before the next case sets up its own counter.
        SandBoxHelper::sharedInstance().setPanelAnswer({});
    }
}

// Two archives dropped on the home page's extract tile open this page with both listed.
TEST_F(DecompressPageTest, TheHomeExtractTileHandsItsArchivesOver) {
    // Builds the main window as application start does; the page made in SetUp takes no part here.
    delegate.applicationDidFinishLaunching();
    QorSplitViewController* window = delegate.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* home = qobject_cast<HomeViewController*>(window->rightItem());
    ASSERT_TRUE(home);
    HomeItemView* tile = nullptr;
    // Finds the extract tile by its tag; with none, tile stays null and the ASSERT ends the test.
    for (HomeItemView* item : home->items()) {
        if (item->tag() == HomeViewController::DecompressTag)
            tile = item;
    }
    ASSERT_TRUE(tile);
    EXPECT_TRUE(Drop(tile->dragView(), {Url(a), Url(b)}));
    // The drop switches the main window's right side to an extraction page holding the archives.
    auto* opened = qobject_cast<DecompressViewController*>(window->rightItem());
    ASSERT_TRUE(opened);
    EXPECT_EQ(window->leftItem()->list()->currentRow(), static_cast<int>(PageIndex::Decompress));
    QStringList listed;
    for (const QorFileDataPtr& item : opened->fileList())
        listed << item->fileFullPath();
    EXPECT_EQ(listed, (QStringList{Q(a), Q(b)}));
    Screenshot(window, "main_decompress_archives");

    // Leaving the page forgets the archives.
    QPointer<DecompressViewController> left = opened;
    window->buttonClicked(PageIndex::Home, nullptr);
    EXPECT_TRUE(WaitFor([&] { return left.isNull(); }));
}

} // namespace
} // namespace qorvex::test
