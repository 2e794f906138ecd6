// The list both gathering pages share, driven the way a user does: files dropped on the empty
// page or on the list, chosen with the add button, ticked and removed row by row; the two folder
// buttons; everything forgotten once the page leaves the screen. The page under test takes any
// item and refuses the names it is told to refuse, so the base alone decides the rest.
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "ElidedLabel.h"
#include "FileTableCellView.h"
#include "GatheringViewController.h"
#include "PageTestSupport.h"
#include "QorView.h"
#include "SandBoxHelper.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Minimal concrete page over GatheringViewController that records what the base calls into it
// (edits, removals, disappearances, the controls flag), so each test can check the base's
// behaviour through these public fields.
class ListPage : public GatheringViewController {
public:
    // A file name that refusalOf rejects; when empty nothing is refused, otherwise a URL is
    // refused only when its file name equals this exact text.
    QString refused;
    QStringList edits;
    int itemsRemovedCalls = 0;
    int disappearCalls = 0;
    // Mirrors the last hasItems the base passed to refreshControls; it starts false, so the
    // empty-page test can only pass if the base reports no items.
    bool controlsEnabled = false;

    // Shows the chosen output folder when one was picked, otherwise the first item's filePath;
    // constFirst needs a non-empty list, so the base may call this only while it holds items. In
    // the drop test, with no folder chosen, the field then reads dir/in.
    void refreshFilePath() override {
        showInPathField(expectArchiveFilePath().isEmpty() ? fileList().constFirst()->filePath()
                                                          : expectArchiveFilePath());
    }

protected:
    // Returns the alert text at the first URL whose name matches, or an empty string to accept;
    // one match rejects the whole drop, which is why dropping c.txt together with folder adds
    // neither.
    QString refusalOf(const QList<QUrl>& urls) const override {
        for (const QUrl& url : urls) {
            if (!refused.isEmpty() && url.fileName() == refused)
                return QStringLiteral("refused");
        }
        return QString();
    }
    // Counts the call and still runs the base version, so the base's own handling after a removal
    // keeps happening.
    void itemsRemoved() override {
        ++itemsRemovedCalls;
        GatheringViewController::itemsRemoved();
    }
    // Only records the flag, so the test sees what the base reports without any control reacting
    // to it.
    void refreshControls(bool hasItems) override { controlsEnabled = hasItems; }
    // Keeps, in order, every text the base hands over when an edit ends.
    void textShouldEndEditing(const QString& text) override { edits << text; }
    // Opens exactly what the field holds, so the open-folder test can compare the folder opened
    // with the field's text.
    QString folderToOpen(const QString& fieldText) const override { return fieldText; }
    // Counts how often the base reports the page leaving the screen; the forgetting test expects
    // one call per hide.
    void viewWillDisappear() override { ++disappearCalls; }
};

class GatheringPageTest : public ShellTest {
protected:
    // Three small files and an empty folder under dir/in give drops something real to gather; the
    // page is shown and exposed first so the visibility checks mean something.
    void SetUp() override {
        ShellTest::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(dir / "in" / name, name);
        std::filesystem::create_directories(dir / "in" / "folder");
        page = std::make_unique<ListPage>();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // Clears the panel answer first, so a lambda capturing a finished test's locals is not left in
    // the shared SandBoxHelper, then destroys the page before the base tears down.
    void TearDown() override {
        SandBoxHelper::sharedInstance().setPanelAnswer({});
        page.reset();
        ShellTest::TearDown();
    }

    // URL of a name under dir/in; a name never written, such as missing.txt, still yields a URL,
    // which lets the drop test check that missing files are skipped.
    QUrl In(const char* name) const { return QUrl::fromLocalFile(Q(dir / "in" / name)); }
    QStringList Names() const {
        QStringList names;
        for (const QorFileDataPtr& item : page->fileList())
            names << item->fileName();
        return names;
    }
    // Cell widget of a row; qobject_cast gives null if the row holds another widget type, so
    // callers assert the row count first.
    FileTableCellView* Row(int row) const {
        return qobject_cast<FileTableCellView*>(
            page->fileTableView()->itemWidget(page->fileTableView()->item(row)));
    }

    TempDir dir;
    std::unique_ptr<ListPage> page;
};

TEST_F(GatheringPageTest, StartsEmptyWithOnlyTheDropAreaAndTheAddButton) {
    EXPECT_TRUE(page->addFile()->isVisible());
    EXPECT_TRUE(page->customView2()->isVisible());
    EXPECT_TRUE(page->customStackView()->isVisible());
    EXPECT_FALSE(page->customView1()->isVisible());
    // Called explicitly so refreshControls is reached with the list still empty.
    page->refreshView();
    EXPECT_FALSE(page->controlsEnabled);
    for (QWidget* control :
         {static_cast<QWidget*>(page->filePathLabel()), static_cast<QWidget*>(page->changeButton()),
          static_cast<QWidget*>(page->openDirectoryButton())})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(AccessibleName(page->openDirectoryButton()).isEmpty());
}

// Drops on either area add the files that still exist, in order; a drag without file URLs is
// refused; a refused name alerts and adds nothing of the drop.
TEST_F(GatheringPageTest, DropsOnEitherAreaGatherTheFilesInOrder) {
    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    // Plain text carries no file URLs, so the drag is refused and Drop returns false.
    EXPECT_FALSE(Drop(page->customView2(), &text));

    QMimeData first;
    // missing.txt was never written, so only b.txt and a.txt are gathered, in the order dropped
    // rather than sorted.
    first.setUrls({In("b.txt"), In("missing.txt"), In("a.txt")});
    EXPECT_TRUE(Drop(page->customView2(), &first));
    EXPECT_EQ(Names(), (QStringList{"b.txt", "a.txt"}));
    EXPECT_TRUE(page->controlsEnabled);
    EXPECT_TRUE(page->customView1()->isVisible());
    EXPECT_FALSE(page->customView2()->isVisible());
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in"));
    ASSERT_EQ(page->fileTableView()->count(), 2);
    EXPECT_EQ(Row(1)->nameLabel()->wholeText(), "a.txt");
    EXPECT_EQ(Row(1)->sizeLabel()->text(), page->fileList()[1]->fileSize());
    EXPECT_EQ(Row(1)->dateLabel()->text(), page->fileList()[1]->fileModificationDate());
    // Row 1's buttons carry tag 201 here and row 0's carry 200 later, so the tag is the row plus
    // 200.
    EXPECT_EQ(FileTableCellView::tagOf(Row(1)->isSelectButton()), 201);
    EXPECT_EQ(FileTableCellView::tagOf(Row(1)->deleteButton()), 201);
    EXPECT_FALSE(AccessibleName(Row(1)->deleteButton()).isEmpty());

    page->refused = QStringLiteral("folder");
    QMimeData second;
    second.setUrls({In("c.txt"), In("folder")});
    QString alert;
    // Answers the next alert and stores its text in alert, so the refused drop does not wait on a
    // modal box.
    AnswerNextAlert(&alert);
    // The drag is accepted even though its content is refused, so Drop returns true while the list
    // stays as it was.
    EXPECT_TRUE(Drop(page->customView1(), &second)) << "the drag itself is taken";
    EXPECT_EQ(alert, QStringLiteral("refused"));
    EXPECT_EQ(Names(), (QStringList{"b.txt", "a.txt"}));

    page->refused.clear();
    // With nothing refused the same data goes through; the folder is gathered like a file and both
    // are appended after the earlier items.
    EXPECT_TRUE(Drop(page->customView1(), &second));
    EXPECT_EQ(Names(), (QStringList{"b.txt", "a.txt", "c.txt", "folder"}));
    Screenshot(page.get(), QStringLiteral("gathering_list"));
}

TEST_F(GatheringPageTest, TicksAndDeletesActOnTheirOwnRow) {
    page->dragInFiles({In("a.txt"), In("b.txt"), In("c.txt")});
    ASSERT_EQ(Names(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(Row(1)->isSelectButton()->isChecked()) << "new items are ticked";
    // The click clears only item 1's selected flag; item 0 stays selected.
    QTest::mouseClick(Row(1)->isSelectButton(), Qt::LeftButton);
    EXPECT_FALSE(page->fileList()[1]->isSelected());
    EXPECT_TRUE(page->fileList()[0]->isSelected());

    // Deleting row 0 moves b.txt up, its row is tagged 200, and the unticked state it got above
    // stays with it.
    QTest::mouseClick(Row(0)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(Names(), (QStringList{"b.txt", "c.txt"}));
    EXPECT_EQ(page->itemsRemovedCalls, 1);
    ASSERT_EQ(page->fileTableView()->count(), 2);
    EXPECT_EQ(FileTableCellView::tagOf(Row(0)->deleteButton()), 200) << "rows are tagged anew";
    EXPECT_FALSE(Row(0)->isSelectButton()->isChecked()) << "the unticked item keeps its state";

    // Three deletes give only two itemsRemoved calls: the delete that empties the list takes the
    // empty-page path instead.
    QTest::mouseClick(Row(1)->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(Row(0)->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(page->fileList().isEmpty());
    EXPECT_EQ(page->itemsRemovedCalls, 2) << "the last delete empties the page instead";
    EXPECT_TRUE(page->customView2()->isVisible());
    EXPECT_TRUE(page->filePathLabel()->text().isEmpty());
    EXPECT_FALSE(page->filePathLabel()->isEnabled());
}

// The panels answer in place of the user: the add button's choice is gathered, the folder
// button's choice becomes the output folder, and a cancelled panel changes nothing.
TEST_F(GatheringPageTest, ThePanelsChoicesReachThePage) {
    QList<SandBoxHelper::PanelRequest> asked;
    // Captured by reference in the lambda, so assigning answer before a click changes what the
    // panel returns next.
    std::optional<QList<QUrl>> answer = QList<QUrl>{In("a.txt"), In("folder")};
    SandBoxHelper::sharedInstance().setPanelAnswer([&](const SandBoxHelper::PanelRequest& r) {
        asked << r;
        return answer;
    });
    QTest::mouseClick(page->addFile(), Qt::LeftButton);
    EXPECT_EQ(Names(), (QStringList{"a.txt", "folder"}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].multiple);
    EXPECT_TRUE(asked[0].canChooseFiles);
    EXPECT_TRUE(asked[0].start.isEmpty());

    // The folder button asks for one folder; its choice becomes expectArchiveFilePath and replaces
    // the first item's folder in the field.
    answer = QList<QUrl>{QUrl::fromLocalFile(Q(dir.Path()))};
    QTest::mouseClick(page->changeButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked[1].canChooseFiles);
    EXPECT_FALSE(asked[1].multiple);
    EXPECT_EQ(page->expectArchiveFilePath(), Q(dir.Path()));
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir.Path()));

    // nullopt stands for a cancelled panel: after it both buttons leave the folder and the list
    // unchanged.
    answer = std::nullopt;
    QTest::mouseClick(page->changeButton(), Qt::LeftButton);
    QTest::mouseClick(page->addFile(), Qt::LeftButton);
    EXPECT_EQ(page->expectArchiveFilePath(), Q(dir.Path()));
    EXPECT_EQ(Names(), (QStringList{"a.txt", "folder"}));
}

TEST_F(GatheringPageTest, TheOpenFolderButtonShowsTheFieldsFolder) {
    page->dragInFiles({In("a.txt")});
    // Counts earlier openings so the check looks only at the one this click causes.
    const int before = OpenedFolders().size();
    QTest::mouseClick(page->openDirectoryButton(), Qt::LeftButton);
    // WaitFor lets the opening arrive after the click returns; the folder expected is dir/in, the
    // field text folderToOpen passes through.
    ASSERT_TRUE(WaitFor([&] { return OpenedFolders().size() == before + 1; }));
    EXPECT_EQ(OpenedFolders().constLast(), Q(dir / "in"));
}

// Only what the user typed is checked, once, when the edit ends.
TEST_F(GatheringPageTest, AnEditOfThePathFieldIsHandedToThePage) {
    page->dragInFiles({In("a.txt")});
    page->filePathLabel()->setFocus();
    // Return with the field untouched hands nothing over; only once the text is replaced with
    // /typed does a single edit reach the page.
    QTest::keyClick(page->filePathLabel(), Qt::Key_Return);
    EXPECT_TRUE(page->edits.isEmpty());
    page->filePathLabel()->selectAll();
    QTest::keyClicks(page->filePathLabel(), QStringLiteral("/typed"));
    QTest::keyClick(page->filePathLabel(), Qt::Key_Return);
    EXPECT_EQ(page->edits, QStringList{"/typed"});
}

// A page that comes back with its window (closed and opened again) shows that it holds nothing.
TEST_F(GatheringPageTest, LeavingTheScreenForgetsEverything) {
    page->dragInFiles({In("a.txt"), In("b.txt")});
    SandBoxHelper::sharedInstance().setPanelAnswer(
        [&](const SandBoxHelper::PanelRequest&) -> std::optional<QList<QUrl>> {
            return QList<QUrl>{QUrl::fromLocalFile(Q(dir.Path()))};
        });
    // Sets an output folder as well as the two items, so hiding must clear both the list and the
    // folder.
    page->changeButtonClicked();
    page->hide();
    EXPECT_TRUE(page->fileList().isEmpty());
    EXPECT_TRUE(page->expectArchiveFilePath().isEmpty());
    EXPECT_EQ(page->disappearCalls, 1);
    // Shown again, the page is empty: no rows, the drop area visible and the field blank and
    // disabled.
    page->show();
    EXPECT_EQ(page->fileTableView()->count(), 0);
    EXPECT_TRUE(page->customView2()->isVisible());
    EXPECT_TRUE(page->filePathLabel()->text().isEmpty());
    EXPECT_FALSE(page->filePathLabel()->isEnabled());
}

} // namespace
} // namespace qorvex::test

// Returns the status RunShellTests gives back as the process exit code.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
