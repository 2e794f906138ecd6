// The settings window as a user meets it from the main window's menu: the general page's format
// grid, which waits for the confirm button, the association box, which applies at once, and the
// setting for opening the output folder, kept in step with an open extraction dialog.
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "AssociationFixture.h"
#include "AutoOpenFolderCheckBox.h"
#include "AutoOpenFolderSetting.h"
#include "CreateDecompressDialog.h"
#include "CreateDecompressView.h"
#include "FormatCollectionViewItem.h"
#include "HomeSettingViewController.h"
#include "LayoutResource.h"
#include "LeftSettingViewController.h"
#include "OCUtil.h"
#include "QorSettingSplitViewController.h"
#include "SettingWindowController.h"
#include "UsageStatisticsCheckBox.h"

namespace qorvex::test {
namespace {

// A click on the box itself, where a user ticks it.
void Tick(QAbstractButton* box) {
    // Clicking at half the height from the left edge hits the indicator even when the box is wider
    // than its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

class SettingsTest : public AssociationTest {
protected:
    // The window is held in a QPointer, which becomes null once the window is deleted. The cast
    // gives null when the right-hand item is not the general page.
    HomeSettingViewController* Open() {
        window = SettingWindowController::showSettings();
        EXPECT_TRUE(WaitFor([&] { return window && window->isVisible(); }));
        return qobject_cast<HomeSettingViewController*>(window->splitItem()->rightItem());
    }
    // The wait is for deletion, not just hiding: the QPointer clears only when the window object
    // has been destroyed.
    void Close() {
        window->close();
        EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
    }
    // A format's position in formatList is also the position of its cell in formatCells. An
    // unknown format gives nullptr, and a test that uses it then dereferences null.
    static QCheckBox* Cell(HomeSettingViewController* page, const QString& format) {
        const qsizetype at = page->formatList().indexOf(format);
        return at < 0 ? nullptr : page->formatCells().at(at)->checkButton();
    }
    // Each checked box adds one, because a bool converts to 0 or 1.
    static int Ticked(HomeSettingViewController* page) {
        int ticked = 0;
        for (FormatCollectionViewItem* cell : page->formatCells())
            ticked += cell->checkButton()->isChecked();
        return ticked;
    }

    QPointer<SettingWindowController> window;
};

TEST_F(SettingsTest, TheGeneralPageShowsTheStoredChoices) {
    HomeSettingViewController* page = Open();
    ASSERT_TRUE(page);
    Screenshot(window, QStringLiteral("settings_general"));
    // 61 cells with 23 of them ticked is the state the page must show before any change; the grid
    // tests count from these same numbers.
    EXPECT_EQ(page->formatCells().size(), 61);
    EXPECT_EQ(Ticked(page), 23);
    EXPECT_TRUE(Cell(page, QStringLiteral("zip"))->isChecked());
    EXPECT_FALSE(Cell(page, QStringLiteral("jar"))->isChecked());
    EXPECT_FALSE(page->selectAll()->isChecked());
    EXPECT_FALSE(page->defaultAssociation()->isChecked());
    EXPECT_TRUE(page->autoOpenDirectory()->isChecked());
    EXPECT_TRUE(page->usageStatistics()->isChecked());
    for (FormatCollectionViewItem* cell : page->formatCells())
        EXPECT_EQ(cell->size(), FormatCollectionViewItem::kSize);

    // The three rows, the general page first, and each one's page shown when it is chosen.
    const LeftSettingViewController* list = window->splitItem()->leftItem();
    EXPECT_EQ(list->pages(), (QList<SettingPage>{SettingPage::General, SettingPage::ContextMenu,
                                                 SettingPage::Feedback}));
    EXPECT_EQ(list->list()->item(0)->text(), Tr("LeftSettingViewController", "基本设置"));
    // Choosing a row replaces the right-hand item, and that item's class name must equal the
    // identifier for the row.
    for (SettingPage shown : list->pages()) {
        window->splitItem()->buttonClicked(shown);
        EXPECT_EQ(window->splitItem()->rightItem()->metaObject()->className(),
                  LeftSettingViewController::identifierOf(shown));
    }
    window->splitItem()->buttonClicked(SettingPage::General);
    page = qobject_cast<HomeSettingViewController*>(window->splitItem()->rightItem());
    ASSERT_TRUE(page);

    // Chosen again, a page is made anew from the stores: a tick left unconfirmed is gone.
    Tick(Cell(page, QStringLiteral("jar")));
    // The QPointer shows whether the old page is deleted. The wait below allows for that deletion
    // happening after buttonClicked returns.
    QPointer<HomeSettingViewController> old = page;
    window->splitItem()->buttonClicked(SettingPage::General);
    page = qobject_cast<HomeSettingViewController*>(window->splitItem()->rightItem());
    ASSERT_TRUE(page);
    EXPECT_NE(page, old.data());
    EXPECT_FALSE(Cell(page, QStringLiteral("jar"))->isChecked());
    EXPECT_TRUE(WaitFor([&] { return old.isNull(); }));
}

// One combination of how the tick is made and how the window is left, with the name used as the
// test's suffix.
struct GridCase {
    const char* name;
    // Ticks the cell of "jar" or the select-all box.
    bool selectAll;
    bool confirm;
};

class GridTest : public SettingsTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, TicksTakeEffectOnlyThroughTheConfirmButton) {
    const GridCase& grid = GetParam();
    HomeSettingViewController* page = Open();
    ASSERT_TRUE(page);
    Tick(grid.selectAll ? page->selectAll() : Cell(page, QStringLiteral("jar")));
    EXPECT_TRUE(Cell(page, QStringLiteral("jar"))->isChecked());
    // Select-all ticks all 61 cells. A single tick on jar gives 24, which is 23 plus jar, so the
    // count reaches 61 only in the select-all cases.
    EXPECT_EQ(Ticked(page) == 61, grid.selectAll);
    EXPECT_EQ(page->selectAll()->isChecked(), grid.selectAll);
    EXPECT_FALSE(Ours("jar")) << "nothing applied before the confirm";

    // The confirm button closes the window on its own. The other branch closes it without
    // confirming, and that must apply nothing.
    if (grid.confirm) {
        UserClick(page->confirmButton());
        ASSERT_TRUE(WaitFor([&] { return window.isNull(); })) << "the confirm closes the window";
    } else {
        Close();
    }

    EXPECT_EQ(Ours("jar"), grid.confirm);
    EXPECT_EQ(Ours("zip"), grid.confirm);
    // lzma is not among the default ticks, so it can only become ours through a confirmed
    // select-all.
    EXPECT_EQ(Ours("lzma"), grid.confirm && grid.selectAll);
    EXPECT_EQ(DefaultAssociationData::sharedInstance().getDefaultAppOption(), grid.confirm);
    EXPECT_EQ(platform::Defaults::standard().contains(DefaultAssociationData::kTableKey),
              grid.confirm);

    // Reopening reads the stores again: 61 or 24 ticks after a confirm (select-all or jar alone),
    // and the untouched 23 after a plain close.
    page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(Cell(page, QStringLiteral("jar"))->isChecked(), grid.confirm);
    EXPECT_EQ(Ticked(page), grid.confirm ? (grid.selectAll ? 61 : 24) : 23);
    EXPECT_EQ(page->defaultAssociation()->isChecked(), grid.confirm);
}

// The lambda turns each case's name into the instance suffix, for example
// GridTest.TicksTakeEffectOnlyThroughTheConfirmButton/CellConfirmed.
INSTANTIATE_TEST_SUITE_P(Grid, GridTest,
                         ::testing::Values(GridCase{"CellClosed", false, false},
                                           GridCase{"CellConfirmed", false, true},
                                           GridCase{"SelectAllClosed", true, false},
                                           GridCase{"SelectAllConfirmed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// zip is unticked first and never confirmed. Ticking the association box applies the table exactly
// as the page shows it, so 7z and rar become ours and zip does not. Unticking it hands them back
// to kArchiver but keeps the page's ticks: 23 minus zip is 22.
TEST_F(SettingsTest, TheAssociationBoxAppliesAtOnceAndKeepsTheTicks) {
    HomeSettingViewController* page = Open();
    ASSERT_TRUE(page);
    Tick(Cell(page, QStringLiteral("zip")));
    ASSERT_FALSE(Cell(page, QStringLiteral("zip"))->isChecked());

    Tick(page->defaultAssociation());
    EXPECT_TRUE(DefaultAssociationData::sharedInstance().getDefaultAppOption());
    EXPECT_TRUE(Ours("7z"));
    EXPECT_TRUE(Ours("rar"));
    EXPECT_FALSE(Ours("zip")) << "the table as it stands on the page is applied";
    Screenshot(window, QStringLiteral("settings_associated"));

    Tick(page->defaultAssociation());
    EXPECT_FALSE(DefaultAssociationData::sharedInstance().getDefaultAppOption());
    EXPECT_EQ(DefaultFor("7z"), kArchiver);
    EXPECT_EQ(DefaultFor("rar"), kArchiver);
    EXPECT_TRUE(Cell(page, QStringLiteral("7z"))->isChecked());
    EXPECT_FALSE(Cell(page, QStringLiteral("zip"))->isChecked());
    EXPECT_EQ(Ticked(page), 22);
}

// With an extraction dialog open next to the settings, each of the two boxes must follow the
// other, and the shared value must follow both. The setting starts on, so the first tick turns it
// off.
TEST_F(SettingsTest, OpeningTheFolderAfterAnExtractionStaysInStepWithAnExtractionDialog) {
    TempDir dir;
    auto* extraction = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
    extraction->setPath(Q(dir / "out"), {Q(dir / "a.zip")});
    extraction->showDialog();
    ASSERT_TRUE(WaitFor([&] { return extraction->isVisible(); }));
    HomeSettingViewController* page = Open();
    ASSERT_TRUE(page);
    AutoOpenFolderCheckBox* other = extraction->view()->autoOpenDirectory();

    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        Tick(page->autoOpenDirectory());
        EXPECT_EQ(other->isChecked(), ticked);
        EXPECT_EQ(OCUtil::loadDataFromSharePlistWithKey(AutoOpenFolderSetting::kKey), ticked);
    }
    Tick(other);
    EXPECT_FALSE(page->autoOpenDirectory()->isChecked());
    Screenshot(window, QStringLiteral("settings_auto_open_off"));
    // Restores the stored setting to on so later tests start from the default.
    AutoOpenFolderSetting::change(true, nullptr);
}

} // namespace
} // namespace qorvex::test

// RunShellTests starts the test run with the program's arguments.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
