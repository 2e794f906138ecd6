// The file manager page as a person uses it: files and archives dropped or chosen, an archive
// listed off the main thread and folded into folders, the selection kept within one level, the
// hand-offs to the compression and extraction options with their alerts, double-clicks, the path
// menu, and the page a preview request opens in the main window.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include "CreateCompressDialog.h"
#include "CreateCompressView.h"
#include "CreateDecompressDialog.h"
#include "CreateDecompressView.h"
#include "FileManagerViewController.h"
#include "LeftViewController.h"
#include "PageTestSupport.h"
#include "QorAlert.h"
#include "QorOutlineModel.h"
#include "QorOutlineView.h"
#include "QorSplitViewController.h"
#include "QorView.h"
#include "QtPrinters.h"
#include "SandBoxHelper.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Each test gets a temporary folder with a.zip holding docs/one.txt, docs/sub/two.txt, top.txt and
// skip.txt, two files named notes.txt in different folders, and a fresh file manager page on
// screen.
class FileManagerPageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        archive = MakeArchive(dir / "in" / "a.zip",
                              {"docs/one.txt", "docs/sub/two.txt", "top.txt", "skip.txt"});
        WriteFile(dir / "in" / "notes.txt", "notes");
        WriteFile(dir / "other" / "notes.txt", "other notes");
        page.reset(LayoutResource::instantiate<FileManagerViewController>());
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        // Both hooks are cleared before the page goes, so no answer capturing a finished test's
        // locals stays installed.
        SandBoxHelper::sharedInstance().setPanelAnswer({});
        SandBoxHelper::sharedInstance().setAccessAnswer({});
        page.reset();
        ShellTest::TearDown();
    }

    QorOutlineView* tree() const { return page->fileOutlineView(); }
    QorOutlineModel* model() const { return tree()->outlineModel(); }
    // Full paths of the top-level items, in the page's order.
    QStringList Listed() const {
        QStringList paths;
        for (const QorFileDataPtr& item : page->fileList())
            paths << item->fileFullPath();
        return paths;
    }
    // Drops the files and waits until every archive among them is listed.
    bool DropAndWait(const QList<QUrl>& urls) {
        // The target follows the page's state: its empty-state area while nothing is listed, its
        // list area after; a failed drop skips the wait.
        QorView* area = page->fileList().isEmpty() ? page->customView2() : page->customView3();
        return Drop(area, urls) && WaitFor([&] { return !page->isBusy(); });
    }
    // The row of the child with that name below the parent (the top level for an invalid one).
    QModelIndex Child(const QModelIndex& parent, const QString& name) const {
        // Scans column 0 of the parent's rows and returns the first whose text matches; callers
        // get an invalid index when none does.
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }
    // Names in model order; tests sort them where the order is not what is checked.
    QStringList Names(const QModelIndex& parent) const {
        QStringList names;
        for (int row = 0; row < model()->rowCount(parent); ++row)
            names << model()->index(row, 0, parent).data().toString();
        return names;
    }
    void Click(const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
        // Scrolled into view first, since the rectangle of a row off the viewport would give a
        // point the click misses.
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers,
                          tree()->visualRect(index).center());
    }
    void DoubleClick(const QModelIndex& index) {
        tree()->scrollTo(index);
        const QPoint at = tree()->visualRect(index).center();
        // A plain click comes first, as a person's first click would, then the double-click at the
        // same point.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void.
    QModelIndex ExpandedArchive() {
        EXPECT_TRUE(DropAndWait({Url(archive)}));
        const QModelIndex top = Child({}, QStringLiteral("a.zip"));
        // Opens the archive and its docs folder so the entries below docs have rows on screen to
        // click.
        tree()->expand(top);
        tree()->expand(Child(top, QStringLiteral("docs")));
        return top;
    }

    TempDir dir;
    fs::path archive;
    std::unique_ptr<FileManagerViewController> page;
};

TEST_F(FileManagerPageTest, StartsEmptyWithItsDropZone) {
    EXPECT_EQ(page->mainTitle()->text(),
              FileManagerText("快速预览压缩包和文件内容，一键压缩/解压"));
    EXPECT_TRUE(page->customView2()->isVisible());
    EXPECT_FALSE(page->customView3()->isVisible());
    EXPECT_FALSE(page->compressButton()->isEnabled());
    EXPECT_FALSE(page->decompressButton()->isEnabled());
    // While nothing is listed the path menu holds only the entry for choosing another file.
    EXPECT_EQ(page->filePathButton()->count(), 1) << "only the item for another file";
    const QStringList headers = {Tr("QorOutlineModel", "名称"), Tr("QorOutlineModel", "大小"),
                                 Tr("QorOutlineModel", "类型"), Tr("QorOutlineModel", "修改时间")};
    // The four headers are compared column by column with their translations.
    for (int column = 0; column < headers.size(); ++column)
        EXPECT_EQ(model()->headerData(column, Qt::Horizontal, Qt::DisplayRole), headers[column]);
    Screenshot(page.get(), "file_manager_empty");
}

// The page waits for the listing without taking input, then shows the archive folded into its
// folders, in listing order below each folder.
TEST_F(FileManagerPageTest, AnArchiveDroppedIsListedAndFolded) {
    ASSERT_TRUE(Drop(page->customView2(), {Url(archive)}));
    // Right after the drop the listing is still running: the page is busy, the add button is off
    // and the archive is not yet in the list.
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(page->addFile()->isEnabled());
    EXPECT_TRUE(page->fileList().isEmpty()) << "the node arrives with its entries";
    ASSERT_TRUE(WaitFor([&] { return !page->isBusy(); }));
    EXPECT_EQ(Listed(), QStringList{Q(archive)});
    EXPECT_TRUE(page->customView3()->isVisible());
    EXPECT_TRUE(page->compressButton()->isEnabled());
    EXPECT_EQ(page->filePathButton()->currentText(), Q(dir / "in"));

    const QModelIndex top = Child({}, QStringLiteral("a.zip"));
    ASSERT_TRUE(top.isValid());
    // Once listed, the first row is selected.
    EXPECT_TRUE(tree()->selectionModel()->isRowSelected(0, {}));
    tree()->expand(top);
    QStringList names = Names(top);
    names.sort();
    // The archive's top level: the docs folder built from the entries' paths and the two loose
    // files.
    EXPECT_EQ(names, (QStringList{"docs", "skip.txt", "top.txt"}));
    const QModelIndex docs = Child(top, QStringLiteral("docs"));
    // A folder made from entry paths shows "--" as its size and the folder type name in the
    // language under test.
    EXPECT_EQ(docs.siblingAtColumn(1).data().toString(), QStringLiteral("--"));
    EXPECT_EQ(docs.siblingAtColumn(2).data().toString(), TestLanguage() == QLatin1String("en")
                                                             ? QStringLiteral("Folder")
                                                             : QStringLiteral("文件夹"));
    tree()->expand(docs);
    names = Names(docs);
    names.sort();
    EXPECT_EQ(names, (QStringList{"one.txt", "sub"}));
    tree()->expand(Child(docs, QStringLiteral("sub")));
    EXPECT_EQ(Names(Child(docs, QStringLiteral("sub"))), QStringList{"two.txt"});
    // Parent links follow the folding, and rootForItem climbs from the nested sub folder to the
    // archive's top-level row.
    EXPECT_EQ(model()->parent(Child(docs, QStringLiteral("one.txt"))), docs);
    EXPECT_EQ(tree()->rootForItem(Child(docs, QStringLiteral("sub"))), top);
    Screenshot(page.get(), "file_manager_archive");
}

// A file gone by the time it is dropped is left out rather than shown as a blank row.
TEST_F(FileManagerPageTest, DropsTakeEachPathOnceAndRefuseANameAlreadyListed) {
    const fs::path notes = dir / "in" / "notes.txt";
    // notes.txt twice keeps one row, gone.txt, which does not exist, is left out, and the archive
    // follows notes.
    ASSERT_TRUE(DropAndWait({Url(notes), Url(notes), Url(dir / "in" / "gone.txt"), Url(archive)}));
    EXPECT_EQ(Listed(), (QStringList{Q(notes), Q(archive)}));
    // The menu now holds dir/in and the choose-another entry.
    EXPECT_EQ(page->filePathButton()->count(), 2);

    QString alert;
    AnswerNextAlert(&alert);
    // A file named like one already listed is refused although its folder differs.
    ASSERT_TRUE(Drop(page->customView3(), {Url(dir / "other" / "notes.txt")}));
    EXPECT_EQ(alert, FileManagerText("请勿导入重名文件"));
    EXPECT_EQ(Listed(), (QStringList{Q(notes), Q(archive)}));

    WriteFile(dir / "other" / "more.txt", "more");
    // A differently named file from dir/other is accepted.
    ASSERT_TRUE(DropAndWait({Url(dir / "other" / "more.txt")}));
    EXPECT_EQ(Listed().size(), 3);
    EXPECT_EQ(page->filePathButton()->count(), 3) << "each drop adds the first item's folder";
    // The folder added by this drop does not take over the menu's selection; dir/in stays current.
    EXPECT_EQ(page->filePathButton()->currentIndex(), 0);
    EXPECT_EQ(page->filePathButton()->currentText(), Q(dir / "in"));
}

// A file that cannot be used stops the drop where it is: what came before stays, nothing after
// it is looked at, and the page is left as it was.
TEST_F(FileManagerPageTest, AFileWithoutAccessStopsTheDropThere) {
    WriteFile(dir / "plain.txt", "a file, not a folder");
    // Below a regular file, so it can never be read.
    const fs::path unusable = dir / "plain.txt" / "below.txt";
    // Order matters: notes.txt before the unusable path stays, and dir/other/notes.txt after it is
    // never looked at, which is why no duplicate-name alert comes.
    ASSERT_TRUE(Drop(page->customView2(), {Url(dir / "in" / "notes.txt"), Url(unusable),
                                           Url(dir / "other" / "notes.txt")}));
    QorAlert* alert = WaitForWindow<QorAlert>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), Tr("AccessRefusal", "无法读取文件“%1”").arg(Q(unusable)));
    EXPECT_EQ(Listed(), QStringList{Q(dir / "in" / "notes.txt")});
    // The page keeps its empty-state view and the menu its single entry, though notes.txt was
    // listed.
    EXPECT_TRUE(page->customView2()->isVisible()) << "no refresh";
    EXPECT_EQ(page->filePathButton()->count(), 1);
    // Dismissed through its own button, as a person would.
    UserClick(ButtonWithText(alert, Tr("QorAlert", "确定")));
}

// Browsing reads and writes nothing: an archive that may be read but not written (read-only
// media, another user's file) opens with its entries; one that may not be read is refused by
// name. The system's answer is given in its place, since the tests run as root.
TEST_F(FileManagerPageTest, AnArchiveOpensWhenItMayBeReadAlone) {
    // Per case the access answer grants one kind of access only, and it records every kind the
    // page asks about.
    const struct {
        const char* name;
        SandBoxHelper::Access allowed;
        QStringList listed;
        QString alert;
    } cases[] = {
        {"read, not written", SandBoxHelper::Access::Read, {Q(archive)}, QString()},
        {"written, not read",
         SandBoxHelper::Access::Write,
         {},
         Tr("AccessRefusal", "无法读取文件“%1”").arg(Q(archive))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page each case, since a.zip left listed by the first case would make the second
        // drop a repeated name.
        page.reset(LayoutResource::instantiate<FileManagerViewController>());
        page->show();
        QList<SandBoxHelper::Access> asked;
        // The answer captures asked and c by reference, so it is cleared right after the drop,
        // before they go out of scope.
        SandBoxHelper::sharedInstance().setAccessAnswer(
            [&](const QString&, SandBoxHelper::Access access) {
                asked << access;
                return access == c.allowed;
            });
        ASSERT_TRUE(DropAndWait({Url(archive)}));
        SandBoxHelper::sharedInstance().setAccessAnswer({});
        // Only read access is asked, and once: browsing never asks about writing, so the
        // write-only archive fails on that single question.
        EXPECT_EQ(asked, QList{SandBoxHelper::Access::Read});
        EXPECT_EQ(Listed(), c.listed);
        if (!c.listed.isEmpty()) {
            const QModelIndex top = Child({}, QStringLiteral("a.zip"));
            tree()->expand(top);
            QStringList names = Names(top);
            names.sort();
            EXPECT_EQ(names, (QStringList{"docs", "skip.txt", "top.txt"}));
        }
        // An alert window is waited for only when a refusal is expected.
        QorAlert* alert = c.alert.isEmpty() ? nullptr : WaitForWindow<QorAlert>();
        EXPECT_EQ(alert ? alert->text() : QString(), c.alert);
        if (alert)
            UserClick(ButtonWithText(alert, Tr("QorAlert", "确定")));
    }
}

// The same with the modes another user meets: a read-only archive in a read-only folder.
TEST_F(FileManagerPageTest, AReadOnlyArchiveInAReadOnlyFolderOpens) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes past the mode bits, so nothing is read-only to it";
    // The archive readable only by its owner, in a folder that can be read and entered but not
    // written.
    fs::permissions(archive, fs::perms::owner_read);
    fs::permissions(archive.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool dropped = DropAndWait({Url(archive)});
    // Write access is given back before the ASSERT, so a failed drop still leaves a folder the
    // TempDir can remove.
    fs::permissions(archive.parent_path(), fs::perms::owner_all);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(Listed(), QStringList{Q(archive)});
    EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
}

TEST_F(FileManagerPageTest, TheAddButtonTakesTheChosenFiles) {
    EXPECT_TRUE(page->addFile()->isVisible());
    // The answer checks that the panel allows several files and returns notes.txt and the archive
    // as the choice.
    SandBoxHelper::sharedInstance().setPanelAnswer(
        [&](const SandBoxHelper::PanelRequest& request) -> std::optional<QList<QUrl>> {
            EXPECT_TRUE(request.multiple);
            return QList<QUrl>{Url(dir / "in" / "notes.txt"), Url(archive)};
        });
    UserClick(page->addFile());
    // Waits for both, since the archive only arrives once its listing ends.
    ASSERT_TRUE(WaitFor([&] { return !page->isBusy() && page->fileList().size() == 2; }));
    EXPECT_EQ(Listed(), (QStringList{Q(dir / "in" / "notes.txt"), Q(archive)}));
}

TEST_F(FileManagerPageTest, ASelectionAcrossLevelsKeepsOnlyTheRowChosenLast) {
    // notes.txt goes in first, so the top level has two rows to choose between.
    ASSERT_TRUE(DropAndWait({Url(dir / "in" / "notes.txt")}));
    const QModelIndex top = ExpandedArchive();
    const QModelIndex docs = Child(top, QStringLiteral("docs"));
    const QModelIndex one = Child(docs, QStringLiteral("one.txt"));
    const QModelIndex sub = Child(docs, QStringLiteral("sub"));

    Click(one);
    // one.txt and sub share docs as parent, so the control-click adds sub.
    Click(sub, Qt::ControlModifier);
    EXPECT_EQ(tree()->selectionModel()->selectedRows().size(), 2) << "one level: both stay";
    EXPECT_TRUE(tree()->isAllSameParent());

    const QModelIndex notes = Child({}, QStringLiteral("notes.txt"));
    // A row from another level replaces the selection with itself alone.
    Click(notes, Qt::ControlModifier);
    EXPECT_EQ(tree()->selectionModel()->selectedRows(), QModelIndexList{notes});

    // a.zip sits at the same level as notes.txt, so both stay.
    Click(top, Qt::ControlModifier);
    EXPECT_EQ(tree()->selectionModel()->selectedRows().size(), 2) << "both at the top";
}

// What each button does with a selection: the options dialog it opens and with what, or the
// alert that refuses it.
TEST_F(FileManagerPageTest, TheHandOffsOpenTheOptionsOrSayWhy) {
    const fs::path notes = dir / "in" / "notes.txt";
    ASSERT_TRUE(DropAndWait({Url(notes)}));
    const QModelIndex top = ExpandedArchive();
    const QModelIndex docs = Child(top, QStringLiteral("docs"));
    const QModelIndex noteRow = Child({}, QStringLiteral("notes.txt"));
    enum class Button { Compress, Decompress };
    // A null alert means the case expects a dialog: files holds the top-level paths it is given
    // and subFiles the chosen entries as paths inside the archive, such as docs/one.txt.
    const struct {
        const char* name;
        QModelIndexList selection;
        Button button;
        const char* alert;
        QStringList files;
        QStringList subFiles;
    } cases[] = {
        {"compress nothing", {}, Button::Compress, "未选中待压缩文件", {}, {}},
        {"compress an entry",
         {docs},
         Button::Compress,
         "选择的文件已经是压缩文件，请选择其它文件",
         {},
         {}},
        {"compress real items",
         {noteRow, top},
         Button::Compress,
         nullptr,
         {Q(notes), Q(archive)},
         {}},
        {"extract nothing", {}, Button::Decompress, "未选择待解压的文件", {}, {}},
        {"extract a non-archive",
         {top, noteRow},
         Button::Decompress,
         "选择的文件不是压缩文件，请选择其它文件",
         {},
         {}},
        {"extract the archive", {top}, Button::Decompress, nullptr, {Q(archive)}, {}},
        {"extract entries",
         {Child(docs, "one.txt"), Child(docs, "sub")},
         Button::Decompress,
         nullptr,
         {Q(archive)},
         {"docs/one.txt", "docs/sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its selection from nothing with control-clicks.
        tree()->selectionModel()->clearSelection();
        for (const QModelIndex& index : c.selection)
            Click(index, Qt::ControlModifier);
        // Confirms the one-level rule kept every row the case chose before the button is pressed.
        ASSERT_EQ(tree()->selectionModel()->selectedRows().size(), c.selection.size());
        QString alert;
        if (c.alert)
            AnswerNextAlert(&alert);
        UserClick(c.button == Button::Compress ? page->compressButton() : page->decompressButton());
        if (c.alert) {
            EXPECT_EQ(alert, FileManagerText(c.alert));
            // A refusal opens no dialog.
            EXPECT_TRUE(delegate.dialogArray().isEmpty());
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return !delegate.dialogArray().isEmpty(); }));
        // The dialog list was empty before the click, so its first entry is the one just opened.
        BaseWindowController* opened = delegate.dialogArray().constFirst();
        if (c.button == Button::Compress) {
            auto* dialog = qobject_cast<CreateCompressDialog*>(opened);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->view()->files(), c.files);
        } else {
            auto* dialog = qobject_cast<CreateDecompressDialog*>(opened);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->view()->files(), c.files);
            EXPECT_EQ(dialog->view()->subFiles(), c.subFiles);
        }
        // Closed and waited out so the next case starts with no dialog.
        opened->closeDialog();
        ASSERT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    }
}

// Only the chosen entries reach the disk, into the folder named after the archive.
TEST_F(FileManagerPageTest, ExtractingChosenEntriesWritesOnlyThose) {
    const QModelIndex top = ExpandedArchive();
    const QModelIndex docs = Child(top, QStringLiteral("docs"));
    // top.txt and the docs folder are chosen; skip.txt is not.
    Click(Child(top, QStringLiteral("top.txt")));
    Click(docs, Qt::ControlModifier);
    UserClick(page->decompressButton());
    ASSERT_TRUE(WaitFor([&] { return !delegate.dialogArray().isEmpty(); }));
    auto* dialog = qobject_cast<CreateDecompressDialog*>(delegate.dialogArray().constFirst());
    ASSERT_TRUE(dialog);
    // The proposed destination is the archive's folder plus its name without the extension:
    // dir/in/a for dir/in/a.zip.
    EXPECT_EQ(dialog->view()->pathLabel()->text(), Q(dir / "in" / "a"));
    Screenshot(dialog, "file_manager_extract_entries");
    UserClick(dialog->view()->confirmButton());
    ASSERT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    // Choosing docs brings everything below it, sub/two.txt included, while skip.txt stays out.
    EXPECT_EQ(TreeOf(dir / "in" / "a"),
              (std::vector<std::string>{"docs", "docs/one.txt", "docs/sub", "docs/sub/two.txt",
                                        "top.txt"}));
}

// A folder opens from the disk; an archive found in it is listed on the double-click and opens
// with its entries; a plain file goes to the desktop's application; an entry file stays as it is.
TEST_F(FileManagerPageTest, DoubleClicksOpenFoldersArchivesAndFiles) {
    // Files go through the same opener as folders here, so the opened plain file shows up in
    // OpenedFolders; the variable is unset once that is checked.
    qputenv("QORVEX_URL_OPENER", qgetenv("QORVEX_FOLDER_OPENER"));
    MakeArchive(dir / "box" / "inner.7z", {"deep/x.txt"});
    WriteFile(dir / "box" / "plain.txt", "plain");
    // The folder becomes one top-level row whose contents are read from disk when it opens.
    ASSERT_TRUE(DropAndWait({Url(dir / "box")}));
    const QModelIndex box = Child({}, QStringLiteral("box"));
    DoubleClick(box);
    EXPECT_TRUE(tree()->isExpanded(box));
    QStringList names = Names(box);
    names.sort();
    EXPECT_EQ(names, (QStringList{"inner.7z", "plain.txt"}));

    const QModelIndex inner = Child(box, QStringLiteral("inner.7z"));
    // An archive inside a listed folder is listed only on the double-click, which keeps the page
    // busy until that ends.
    DoubleClick(inner);
    EXPECT_TRUE(page->isBusy());
    ASSERT_TRUE(WaitFor([&] { return !page->isBusy() && tree()->isExpanded(inner); }));
    EXPECT_EQ(Names(inner), QStringList{"deep"});

    // A second double-click closes the opened archive.
    DoubleClick(inner);
    EXPECT_FALSE(tree()->isExpanded(inner));

    DoubleClick(Child(box, QStringLiteral("plain.txt")));
    // The plain file's own URL is handed to the opener.
    EXPECT_TRUE(WaitFor(
        [&] { return OpenedFolders().contains(Url(dir / "box" / "plain.txt").toString()); }));
    qunsetenv("QORVEX_URL_OPENER");

    // A folder closed and opened again shows what the disk holds now.
    tree()->collapse(box);
    WriteFile(dir / "box" / "late.txt", "late");
    tree()->expand(box);
    EXPECT_TRUE(Child(box, QStringLiteral("late.txt")).isValid());
}

// Every column is at least as wide as its header and the texts of its rows, in a roomy page and
// in a narrow one with the preview pane beside the tree, and the user can still resize each.
TEST_F(FileManagerPageTest, ColumnsFitWhatTheyShowAndTheUserResizesThem) {
    const std::string longName =
        "a rather long file name that a person would still want to read whole.txt";
    WriteFile(dir / "long" / longName, "long");
    ASSERT_TRUE(DropAndWait({Url(dir / "long"), Url(archive)}));
    tree()->expand(Child({}, QStringLiteral("long")));
    tree()->expand(Child({}, QStringLiteral("a.zip")));
    // Each row on screen needs its indentation and what its delegate asks for; the header its
    // title.
    const auto columnsFit = [&] {
        for (int column = 0; column < QorOutlineModel::kColumnCount; ++column) {
            int needed = tree()->header()->sectionSizeHint(column);
            for (QModelIndex row = tree()->indexAt({0, 0}); row.isValid();
                 row = tree()->indexBelow(row)) {
                const QModelIndex cell = row.siblingAtColumn(column);
                const QRect at = tree()->visualRect(cell);
                // Rows below the viewport are not measured.
                if (at.top() > tree()->viewport()->height())
                    break;
                needed = std::max(needed, at.left() - tree()->columnViewportPosition(column) +
                                              tree()->sizeHintForIndex(cell).width());
            }
            if (tree()->header()->sectionSize(column) < needed)
                return false;
        }
        return true;
    };
    const struct {
        const char* name;
        QSize page;
        bool preview;
    } cases[] = {
        {"roomy", {1100, 600}, false},
        {"narrow, with the preview", {700, 500}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->resize(c.page);
        // Toggled only when it differs, so each case reaches its pane state whatever the previous
        // case left.
        if (page->isPreview() != c.preview)
            UserClick(page->previewButton());
        // Retried, since the columns may fit only once the resize and pane change have been laid
        // out.
        EXPECT_TRUE(WaitFor(columnsFit));
        Screenshot(page.get(), c.preview ? "file_manager_columns_preview" : "file_manager_columns");
    }
    for (int column = 0; column < QorOutlineModel::kColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(tree()->header()->sectionResizeMode(column), QHeaderView::Interactive);
        // Widened by 30 pixels, each column must keep that width after pending events run, so
        // nothing refits it over the user's choice.
        const int wider = tree()->header()->sectionSize(column) + 30;
        tree()->header()->resizeSection(column, wider);
        QApplication::processEvents();
        EXPECT_EQ(tree()->header()->sectionSize(column), wider);
    }
}

// An archive opened from outside the page (a path given to qorvex, a file manager's request)
// shows its first level at once; one dropped on the page waits for the user to open it.
TEST_F(FileManagerPageTest, AnArchiveOpenedFromOutsideShowsItsFirstLevel) {
    const struct {
        const char* name;
        std::function<bool()> add;
        bool expanded;
    } cases[] = {
        {"opened",
         [&] {
             page->dragInFiles({Url(archive)});
             return true;
         },
         true},
        {"dropped", [&] { return Drop(page->customView2(), {Url(archive)}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page per case, so the second case does not meet a.zip already listed.
        page.reset(LayoutResource::instantiate<FileManagerViewController>());
        page->show();
        ASSERT_TRUE(c.add());
        ASSERT_TRUE(WaitFor([&] { return !page->isBusy() && !page->fileList().isEmpty(); }));
        const QModelIndex top = Child({}, QStringLiteral("a.zip"));
        ASSERT_TRUE(top.isValid());
        EXPECT_EQ(tree()->isExpanded(top), c.expanded);
        if (c.expanded) {
            EXPECT_TRUE(Child(top, QStringLiteral("docs")).isValid());
            EXPECT_FALSE(tree()->isExpanded(Child(top, QStringLiteral("docs"))))
                << "only the first level";
            Screenshot(page.get(), "file_manager_opened_archive");
        }
    }
}

TEST_F(FileManagerPageTest, ThePathMenuChoosesAnotherFileOrStaysAsItWas) {
    ASSERT_TRUE(DropAndWait({Url(dir / "in" / "notes.txt")}));
    QComboBox* menu = page->filePathButton();
    // The folder of notes.txt and the choose-another entry.
    ASSERT_EQ(menu->count(), 2);
    EXPECT_EQ(menu->itemText(1), FileManagerText("选择其他文件…"));

    SandBoxHelper::sharedInstance().setPanelAnswer(
        [](const SandBoxHelper::PanelRequest&) -> std::optional<QList<QUrl>> { return {}; });
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // selects the item and emits the signal itself.
    menu->setCurrentIndex(1);
    emit menu->activated(1);
    EXPECT_EQ(menu->currentIndex(), 0) << "cancelled: the folder is selected again";
    EXPECT_EQ(Listed(), QStringList{Q(dir / "in" / "notes.txt")});

    SandBoxHelper::PanelRequest asked;
    // This answer records the request and chooses the archive.
    SandBoxHelper::sharedInstance().setPanelAnswer(
        [&](const SandBoxHelper::PanelRequest& request) -> std::optional<QList<QUrl>> {
            asked = request;
            return QList<QUrl>{Url(archive)};
        });
    emit menu->activated(1);
    ASSERT_TRUE(WaitFor([&] { return !page->isBusy(); }));
    EXPECT_TRUE(asked.canChooseFiles);
    EXPECT_EQ(Listed(), QStringList{Q(archive)}) << "the list holds only the new file";
    // The archive sits in dir/in, so the rebuilt menu again holds that folder and the
    // choose-another entry.
    EXPECT_EQ(menu->count(), 2);
    EXPECT_EQ(menu->currentText(), Q(dir / "in"));
}

// A preview request (a path given to qorvex, a hand-off list) opens the main window on a new
// file manager page holding only the request's files.
TEST_F(FileManagerPageTest, APreviewRequestOpensTheFileManagerWithTheFiles) {
    delegate.applicationDidFinishLaunching();
    // Hands the archive over as a URL string, as an outside request would.
    delegate.openURLs({Url(archive).toString()});
    QorSplitViewController* window = delegate.mainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    auto* first = qobject_cast<FileManagerViewController*>(window->rightItem());
    ASSERT_TRUE(first);
    EXPECT_EQ(window->leftItem()->list()->currentRow(), static_cast<int>(PageIndex::FileManager));
    // The archive's listing finishes after openURLs returns, so the test waits for it.
    ASSERT_TRUE(WaitFor([&] { return !first->isBusy() && !first->fileList().isEmpty(); }));
    EXPECT_FALSE(first->fileList().constFirst()->children().isEmpty());
    EXPECT_TRUE(
        first->fileOutlineView()->isExpanded(first->fileOutlineView()->model()->index(0, 0)))
        << "the archive shows its first level";

    // A second request builds a new page instead of adding to the first.
    delegate.openURLs({Url(dir / "in" / "notes.txt").toString()});
    auto* second = qobject_cast<FileManagerViewController*>(window->rightItem());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    ASSERT_EQ(second->fileList().size(), 1);
    EXPECT_EQ(second->fileList().constFirst()->fileFullPath(), Q(dir / "in" / "notes.txt"));
    window->close();
}

} // namespace
} // namespace qorvex::test

// Hands the command line to RunShellTests and returns its result as the program's exit code.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
