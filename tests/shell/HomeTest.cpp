// The main window as a person uses it: the navigation list and the pages it shows, the home
// page's tiles (hover, clicks, files dropped on them), and the "more" menu.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "HomeItemView.h"
#include "HomeViewController.h"
#include "LeftViewController.h"
#include "OCUtil.h"
#include "QorAboutDialog.h"
#include "QorAlert.h"
#include "QorSplitViewController.h"
#include "QorView.h"
#include "SettingWindowController.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Looks up a title in the given translation context, giving the text that page's title label
// should show.
QString PageTitle(const char* context, const char* text) {
    return Tr(context, text);
}

// One navigation entry: its list row, the translation context and source text of its title, and
// the screenshot name.
struct PageCase {
    PageIndex index;
    const char* context;
    const char* title;
    const char* screenshot;
};

// Home comes last: it is already selected at start and clicking the chosen entry keeps the page,
// so only after another entry is shown does clicking Home give a fresh page.
const PageCase kPages[] = {
    {PageIndex::Decompress, "DecompressViewController", "一键高速解压，71种压缩格式支持",
     "main_decompress"},
    {PageIndex::Compress, "CompressViewController", "智能压缩，速度快体积小，轻巧便捷",
     "main_compress"},
    {PageIndex::FileManager, "FileManagerViewController", "快速预览压缩包和文件内容，一键压缩/解压",
     "main_file_manager"},
    {PageIndex::PictureCompress, "PictureCompressViewController", "多种方式自由压缩，支持多种格式",
     "main_picture"},
    {PageIndex::Home, "HomeViewController", "高速压缩，智能解压，拖动文件到对应功能即可",
     "main_home"},
};

class MainWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The main window exists only once launching has finished, so it is fetched afterwards and
        // asserted non-null before waiting for exposure.
        delegate.applicationDidFinishLaunching();
        window = delegate.mainWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    LeftViewController* list() const { return window->leftItem(); }
    int selectedRow() const { return list()->list()->currentRow(); }
    QString title() const { return window->rightItem()->mainTitle()->text(); }

    // Clicks the centre of the entry's row in the list's viewport, as a mouse would, so the list's
    // own click handling runs; it relies on rows standing in PageIndex order.
    void ClickRow(PageIndex index) {
        QListWidget* rows = list()->list();
        const QRect rect = rows->visualItemRect(rows->item(static_cast<int>(index)));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The right-hand page as a home page, or null when another page is showing.
    HomeViewController* home() const {
        return qobject_cast<HomeViewController*>(window->rightItem());
    }

    // Linear search of the home tiles by tag; null when none matches, and callers dereference it,
    // so the tag must exist.
    HomeItemView* Tile(int tag) const {
        for (HomeItemView* item : home()->items()) {
            if (item->tag() == tag)
                return item;
        }
        return nullptr;
    }

    HomeItemView* PictureTile() const { return Tile(0); }

    QorSplitViewController* window = nullptr;
};

// The list drives the pages: each pick a fresh page with its own title, the list showing it.
TEST_F(MainWindowTest, EachEntryShowsAFreshPageOfItsOwn) {
    EXPECT_EQ(selectedRow(), static_cast<int>(PageIndex::Home));
    EXPECT_EQ(title(),
              PageTitle("HomeViewController", "高速压缩，智能解压，拖动文件到对应功能即可"));
    EXPECT_EQ(list()->versionLabel()->text(), OCUtil::GenerateVersion());
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.title);
        // A QPointer turns null once the page it tracks is deleted, which the wait below detects.
        QPointer<TitleViewController> before = window->rightItem();
        ClickRow(page.index);
        EXPECT_NE(window->rightItem(), before.data());
        EXPECT_EQ(title(), PageTitle(page.context, page.title));
        EXPECT_EQ(selectedRow(), static_cast<int>(page.index));
        EXPECT_FALSE(list()->isManually());
        // The page left may be deleted later rather than at once, so the test waits for it.
        EXPECT_TRUE(WaitFor([&] { return before.isNull(); })) << "the page left is discarded";
        Screenshot(window, QString::fromLatin1(page.screenshot));
    }
    QPointer<TitleViewController> current = window->rightItem();
    // Home was the last entry clicked in the loop, so clicking it again must keep the same page.
    ClickRow(PageIndex::Home);
    EXPECT_EQ(window->rightItem(), current.data()) << "the entry already chosen changes nothing";
}

// setSelection moves the highlighted row but leaves the page and isManually untouched, unlike a
// click.
TEST_F(MainWindowTest, TheProgramSelectingAnEntryDoesNotNavigate) {
    QPointer<TitleViewController> page = window->rightItem();
    list()->setSelection(PageIndex::Decompress);
    EXPECT_EQ(selectedRow(), static_cast<int>(PageIndex::Decompress));
    EXPECT_EQ(window->rightItem(), page.data());
    EXPECT_FALSE(list()->isManually());
}

// A click on the file manager tile opens its page and the list follows; the picture tile has
// nothing to do yet.
TEST_F(MainWindowTest, TheFileManagerTileNavigatesAndThePictureTileDoesNothing) {
    QPointer<TitleViewController> page = window->rightItem();
    UserClick(PictureTile());
    // Gives any delayed navigation 50 ms to happen before checking that nothing changed.
    RunFor(50);
    EXPECT_EQ(window->rightItem(), page.data());
    EXPECT_EQ(selectedRow(), static_cast<int>(PageIndex::Home));

    // A click on this tile replaces the page and also moves the list to the matching row.
    UserClick(Tile(HomeViewController::FileManagerTag));
    EXPECT_EQ(title(),
              PageTitle("FileManagerViewController", "快速预览压缩包和文件内容，一键压缩/解压"));
    EXPECT_EQ(selectedRow(), static_cast<int>(PageIndex::FileManager));
}

TEST_F(MainWindowTest, HoverSaysWhatATileWillDo) {
    Screenshot(window, QStringLiteral("main_home_tiles"));
    for (HomeItemView* tile : home()->items()) {
        SCOPED_TRACE(tile->itemTitle()->text().toStdString());
        const QPointF inside = QPointF(tile->rect().center());
        // Builds an enter event with the tile's centre in local, window and global coordinates and
        // sends it directly, so no real pointer movement is needed.
        QEnterEvent enter(inside, tile->mapTo(window, inside), tile->mapToGlobal(inside));
        QApplication::sendEvent(tile, &enter);
        // Only a tile that can hover switches to its hover subtitle and gets a valid border
        // colour; the others keep the normal subtitle and an invalid colour.
        EXPECT_EQ(tile->itemSubTitle()->text(),
                  tile->canHover() ? tile->hoverTitle() : tile->normalTitle());
        EXPECT_EQ(tile->dragView()->borderColor().isValid(), tile->canHover());
        if (tile->tag() == HomeViewController::CompressTag)
            Screenshot(window, QStringLiteral("main_home_hover"));
        // Leaving restores the normal subtitle and clears the border colour for every tile.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile, &leave);
        EXPECT_EQ(tile->itemSubTitle()->text(), tile->normalTitle());
        EXPECT_FALSE(tile->dragView()->borderColor().isValid());
    }
    EXPECT_EQ(PictureTile()->itemButton()->text(), Tr("HomeViewController", "敬请期待"));
}

// Delivered the way the window system does: only to a view that takes drops, a drop only after
// an accepted entry. True when the drag was accepted.
bool Drop(QorView* view, QMimeData* data) {
    // A view that does not accept drops never gets the events, so false is returned before
    // building any.
    if (!view->acceptDrops())
        return false;
    const QPoint centre = view->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    // Copy and move are both offered, and the view is expected to settle on copy.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);
    return drop.isAccepted();
}

// Kinds of drag content MakeOffer builds, from plain text to real files in the test home.
enum class Offer { Text, WebUrl, Folder, TwoArchives, TextFile };

// One drop scenario: tile tag, what is dragged, whether the drag is accepted, the list row
// expected afterwards and whether an alert appears.
struct DropCase {
    const char* name;
    int tile;
    Offer offer;
    bool accepted;
    PageIndex page;
    bool alert;
};

// Accepted does not mean navigated: the text file on extract is accepted yet stays on Home with an
// alert, while tile 0 refuses even archives.
const DropCase kDrops[] = {
    {"text on compress", HomeViewController::CompressTag, Offer::Text, false, PageIndex::Home,
     false},
    {"web address on extract", HomeViewController::DecompressTag, Offer::WebUrl, false,
     PageIndex::Home, false},
    {"folder on compress", HomeViewController::CompressTag, Offer::Folder, true,
     PageIndex::Compress, false},
    {"two archives on extract", HomeViewController::DecompressTag, Offer::TwoArchives, true,
     PageIndex::Decompress, false},
    {"text file on extract", HomeViewController::DecompressTag, Offer::TextFile, true,
     PageIndex::Home, true},
    {"archives on file manager", HomeViewController::FileManagerTag, Offer::TwoArchives, true,
     PageIndex::FileManager, false},
    {"archives on picture", 0, Offer::TwoArchives, false, PageIndex::Home, false},
};

// Writes the fixture files on every call, so each offer points at files that exist; the web
// address is not a local file.
std::unique_ptr<QMimeData> MakeOffer(Offer offer) {
    auto data = std::make_unique<QMimeData>();
    const std::filesystem::path home = TestHome();
    std::filesystem::create_directories(home / "drops" / "folder");
    WriteFile(home / "drops" / "a.zip", "zip");
    WriteFile(home / "drops" / "b.7z", "7z");
    WriteFile(home / "drops" / "notes.txt", "notes");
    auto file = [&](const char* name) { return QUrl::fromLocalFile(Q(home / "drops" / name)); };
    switch (offer) {
    case Offer::Text:
        data->setText(QStringLiteral("just text"));
        break;
    case Offer::WebUrl:
        data->setUrls({QUrl(QStringLiteral("https://example.org/a.zip"))});
        break;
    case Offer::Folder:
        data->setUrls({file("folder")});
        break;
    case Offer::TwoArchives:
        data->setUrls({file("a.zip"), file("b.7z")});
        break;
    case Offer::TextFile:
        data->setUrls({file("notes.txt")});
        break;
    }
    return data;
}

TEST_F(MainWindowTest, FilesDroppedOnATileOpenItsPage) {
    // Each case starts on a fresh home page: setSelection resets the row, then going to Compress
    // and back to Home replaces the page so no earlier drop leaves state behind.
    for (const DropCase& drop : kDrops) {
        SCOPED_TRACE(drop.name);
        list()->setSelection(PageIndex::Home);
        ClickRow(PageIndex::Compress);
        ClickRow(PageIndex::Home);
        ASSERT_TRUE(home());
        QPointer<TitleViewController> before = window->rightItem();
        const std::unique_ptr<QMimeData> data = MakeOffer(drop.offer);
        EXPECT_EQ(Drop(Tile(drop.tile)->dragView(), data.get()), drop.accepted);
        EXPECT_EQ(selectedRow(), static_cast<int>(drop.page));
        // The page is replaced exactly when the expected row is not Home.
        EXPECT_EQ(drop.page == PageIndex::Home, window->rightItem() == before.data());
        // The alert is waited for only when the case expects one.
        QorAlert* alert = drop.alert ? WaitForWindow<QorAlert>() : nullptr;
        if (drop.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->text(), Tr("HomeViewController", "此界面应导入压缩文件"));
            Screenshot(alert, QStringLiteral("main_extract_refuses_text"));
            alert->close();
            EXPECT_TRUE(WaitFor([] { return VisibleWindows<QorAlert>().isEmpty(); }));
        }
        // Gives a late alert 20 ms to appear, so a case meant to stay silent is caught if it
        // alerts.
        RunFor(20);
        EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
    }
}

// The page's alert is modal: it returns once the user has answered it, with the detail line
// shown when there is one.
TEST_F(MainWindowTest, APageAlertWaitsForItsAnswer) {
    // One case with an empty detail and one with a detail line; both must come back unchanged from
    // the box.
    const struct {
        const char* message;
        const char* detail;
    } cases[] = {{"message alone", ""}, {"message", "and its detail"}};
    for (const auto& alert : cases) {
        SCOPED_TRACE(alert.message);
        QString shown;
        QString detail;
        // Queued before the call because showAlertMessage does not return until the box is
        // answered; the timer fires while the box is up, reads its texts and clicks the confirm
        // button, letting the call return.
        QTimer::singleShot(0, window, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            shown = box->text();
            detail = box->informativeText();
            UserClick(ButtonWithText(box, Tr("TitleViewController", "确定")));
        });
        window->rightItem()->showAlertMessage(QString::fromUtf8(alert.message),
                                              QString::fromUtf8(alert.detail));
        EXPECT_EQ(shown, QString::fromUtf8(alert.message));
        EXPECT_EQ(detail, QString::fromUtf8(alert.detail));
    }
}

TEST_F(MainWindowTest, TheMoreMenuOpensOneSettingsWindowAndTheAboutWindow) {
    QMenu* menu = window->rightItem()->moreMenu();
    const QList<QAction*> actions = menu->actions();
    // Exactly two actions are expected: settings first, then about.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), Tr("TitleViewController", "设置中心"));
    EXPECT_EQ(actions[1]->text(), Tr("TitleViewController", "关于我们"));
    actions[0]->trigger();
    SettingWindowController* settings = WaitForWindow<SettingWindowController>();
    ASSERT_TRUE(settings);
    // A second trigger must not open another settings window: the first one stays the only visible
    // one.
    actions[0]->trigger();
    RunFor(50);
    EXPECT_EQ(VisibleWindows<SettingWindowController>(), QList<SettingWindowController*>{settings})
        << "asked again, the open one comes to the front";
    EXPECT_TRUE(VisibleWindows<QorAboutDialog>().isEmpty());
    actions[1]->trigger();
    QorAboutDialog* about = WaitForWindow<QorAboutDialog>();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->versionLabel()->text(), OCUtil::GenerateVersion());
    Screenshot(about, QStringLiteral("about"));
}

} // namespace
} // namespace qorvex::test

// Returns the status RunShellTests gives back as the process exit code.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
