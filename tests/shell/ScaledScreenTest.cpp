// The windows on a 1920 × 1200 screen at 200 %: the windows get 960 × 600, less than the main
// window's designed 960 × 650. The main window keeps to the screen's free area, and none of its
// pages, nor the settings window opened from it, is cut short.
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "FileManagerViewController.h"
#include "LeftViewController.h"
#include "PageIndex.h"
#include "QorSplitViewController.h"
#include "SettingWindowController.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

std::string Describe(const QWidget* widget) {
    return (widget->metaObject()->className() + QStringLiteral(" \"") + widget->objectName() + u'"')
        .toStdString();
}

// In a scroll area's view: it may reach beyond the view, which scrolls it.
bool IsScrolled(const QWidget* widget) {
    for (const QWidget* at = widget->parentWidget(); at && !at->isWindow();
         at = at->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(at->parentWidget());
        if (area && area->viewport() == at)
            return true;
    }
    return false;
}

// Every widget shown in the window has the room its layout asks for and lies within its parent,
// so that no text or control is cut off.
void ExpectNothingCut(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        // A scroll area sizes its own bars and header to what it shows.
        if (!widget->isVisibleTo(window) || widget->isWindow() || IsScrolled(widget) ||
            qobject_cast<const QAbstractScrollArea*>(parent))
            continue;
        const QSize needed = widget->minimumSizeHint().expandedTo(widget->minimumSize());
        EXPECT_GE(widget->width(), needed.width()) << Describe(widget);
        EXPECT_GE(widget->height(), needed.height()) << Describe(widget);
        EXPECT_TRUE(parent->rect().contains(widget->geometry()))
            << Describe(widget) << " outside " << Describe(parent);
    }
}

class ScaledScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        available = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_LT(available.height(), 650) << "a screen the designed size does not fit";
        delegate.applicationDidFinishLaunching();
        window = delegate.mainWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QRect available;
    QorSplitViewController* window = nullptr;
};

TEST_F(ScaledScreenTest, TheMainWindowAndEachPageKeepToTheScreen) {
    const struct {
        PageIndex index;
        const char* className;
        const char* screenshot;
    } pages[] = {
        {PageIndex::Compress, "CompressViewController", "scaled_main_compress"},
        {PageIndex::Decompress, "DecompressViewController", "scaled_main_decompress"},
        {PageIndex::FileManager, "FileManagerViewController", "scaled_main_file_manager"},
        {PageIndex::PictureCompress, "PictureCompressViewController", "scaled_main_picture"},
        {PageIndex::Home, "HomeViewController", "scaled_main_home"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.screenshot);
        window->leftItem()->list()->setCurrentRow(static_cast<int>(page.index));
        ASSERT_STREQ(window->rightItem()->metaObject()->className(), page.className);
        RunFor(20);
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << window->frameGeometry().height() << " high on " << available.height();
        ExpectNothingCut(window);
        Screenshot(window, QString::fromLatin1(page.screenshot));
    }
}

// The file manager at its fullest: an archive listed and the preview pane open beside the tree.
TEST_F(ScaledScreenTest, TheFileManagerWithItsPreviewKeepsToTheScreen) {
    TempDir dir;
    WriteFile(dir / "notes.txt", "notes");
    FileManagerViewController* page = window->showFileManager();
    page->dragInFiles({QUrl::fromLocalFile(Q(dir / "notes.txt"))});
    ASSERT_TRUE(WaitFor([&] { return !page->isBusy() && page->fileList().size() == 1; }));
    UserClick(page->previewButton());
    ASSERT_TRUE(page->isPreview());
    RunFor(20);
    EXPECT_TRUE(available.contains(window->frameGeometry()));
    ExpectNothingCut(window);
    Screenshot(window, QStringLiteral("scaled_main_file_manager_preview"));
}

TEST_F(ScaledScreenTest, TheSettingsWindowKeepsToTheScreen) {
    SettingWindowController* settings = SettingWindowController::showSettings();
    ASSERT_TRUE(WaitFor([&] { return settings->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    RunFor(20);
    EXPECT_TRUE(available.contains(settings->frameGeometry()));
    ExpectNothingCut(settings);
    Screenshot(settings, QStringLiteral("scaled_settings"));
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    return qorvex::test::RunShellTests(argc, argv);
}
