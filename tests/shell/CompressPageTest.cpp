// The compression page as a person uses it: items gathered by drops (on the page and on the home
// page's compress tile) and by the add button, the controls following what is listed, the choices
// turning custom when a pop-up leaves their preset, the typed-path checks, the rows' ticks and
// delete buttons, and the archive the start button writes, read back with 7zz.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "CompressTestSupport.h"
#include "CompressViewController.h"
#include "FileTableCellView.h"
#include "HomeViewController.h"
#include "LeftViewController.h"
#include "OCUtil.h"
#include "PathField.h"
#include "ProgressDialog.h"
#include "QorSplitViewController.h"
#include "QtPrinters.h"
#include "ShellTest.h"

namespace qorvex::test {
namespace {

// Tests that drive the compression page the way a user does and check what it shows and writes.
// CompressPageTest prepares a temporary "in" folder with files, a nested duplicate name and a
// folder with a dot in its name, then builds one page per test. Its tests feed the page through
// drops, dragInFiles, clicks, Pick on the pop-ups and typed paths, read the page back through the
// helpers below, and collect alerts in one watcher whose take() each test reads.
// CompressNavigationTest launches the whole main window instead and reaches the page from the home
// page's compress tile.
const QStringList kShortFormats{"zip", "7z", "tar", "wim"};
// The full format list, offered when the only listed item is a file; kShortFormats above is what a
// folder or several items get.
const QStringList kAllFormats{"zip", "7z", "bz2", "gzip", "tar", "wim", "xz"};

// Keeps the items in order, so a comparison with kAllFormats or kShortFormats checks both the
// entries and their order.
QStringList TitlesOf(const QComboBox* popUp) {
    QStringList titles;
    for (int i = 0; i < popUp->count(); ++i)
        titles << popUp->itemText(i);
    return titles;
}

// Qt emits activated only on user interaction, not on setCurrentIndex, so the signal is emitted by
// hand to run whatever the page does when a user picks an entry.
void Pick(QComboBox* popUp, const QString& title) {
    // A fatal assertion in a void helper returns from Pick only; the calling test goes on, with
    // the failure recorded.
    ASSERT_GE(popUp->findText(title), 0) << title.toStdString();
    popUp->setCurrentIndex(popUp->findText(title));
    emit popUp->activated(popUp->currentIndex());
}

class CompressPageTest : public ShellTest {
protected:
    // other/a.txt shares its file name with in/a.txt, which the same-name drop test relies on. The
    // window must be exposed before clicks, focus and grabs can reach it.
    void SetUp() override {
        ShellTest::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt", "report.docx", "other/a.txt"})
            WriteFile(dir / "in" / name, std::string("content of ") + name);
        fs::create_directories(dir / "in" / "release.2024");
        WriteFile(dir / "in" / "release.2024" / "inside.txt", "inside");
        page.reset(LayoutResource::instantiate<CompressViewController>());
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        // Clears the panel answer that a test may set with a lambda capturing this fixture by
        // reference, before the page and dir go away.
        SandBoxHelper::sharedInstance().setPanelAnswer({});
        page.reset();
        ShellTest::TearDown();
    }

    // The name may include a subfolder, as in "other/a.txt".
    QUrl In(const char* name) const { return QUrl::fromLocalFile(Q(dir / "in" / name)); }
    // The names of the listed items, in the order the page keeps them; the drop tests expect that
    // to be the order they were added.
    QStringList Names() const { return OCUtil::getFilesName(page->fileList()); }
    FileTableCellView* Row(int row) const {
        return qobject_cast<FileTableCellView*>(
            page->fileTableView()->itemWidget(page->fileTableView()->item(row)));
    }
    // The nine controls that must be disabled on an empty page and enabled once anything is
    // listed; the password, start and more buttons are checked separately.
    QList<QWidget*> Options() const {
        return {page->checkButton1(),  page->checkButton2(), page->checkButton3(),
                page->popButton1(),    page->popButton2(),   page->popButton3(),
                page->filePathLabel(), page->changeButton(), page->openDirectoryButton()};
    }
    // True only when all three check states match, so (true, false, false) means fast is on and
    // the other two are off.
    bool IsChoice(bool fast, bool smallest, bool custom) const {
        return page->checkButton1()->isChecked() == fast &&
               page->checkButton2()->isChecked() == smallest &&
               page->checkButton3()->isChecked() == custom;
    }
    // The wait passes once the delegate's dialog list is empty again. EXPECT rather than ASSERT,
    // so a timeout is recorded and the test still reads whatever was written.
    void StartAndFinish() {
        QTest::mouseClick(page->startCompressButton(), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    }

    TempDir dir;
    AlertWatcher alerts;
    std::unique_ptr<CompressViewController> page;
};

TEST_F(CompressPageTest, AnEmptyPageOffersOnlyTheAddButtonAndTheDropArea) {
    EXPECT_EQ(page->mainTitle()->text(),
              Tr("CompressViewController", "智能压缩，速度快体积小，轻巧便捷"));
    EXPECT_TRUE(page->addFile()->isVisible());
    EXPECT_TRUE(page->customView2()->isVisible());
    EXPECT_FALSE(page->fileTableView()->isVisible());
    for (QWidget* control : Options())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(IsChoice(true, false, false));
    EXPECT_EQ(page->popButton1()->currentText(), "zip");
    // Index 3 of the level pop-up is the standard level that fast and smallest both use.
    EXPECT_EQ(page->popButton2()->currentIndex(), 3);
    // Index 0 of the volume pop-up is a single volume.
    EXPECT_EQ(page->popButton3()->currentIndex(), 0);
    EXPECT_TRUE(page->filePathLabel()->text().isEmpty());
    Screenshot(page.get(), QStringLiteral("compress_page_empty"));
}

// The format list and the proposed path follow what is listed; the first item counts whether
// it is ticked or not.
TEST_F(CompressPageTest, TheListedItemsDecideFormatsAndPath) {
    // The proposed name comes from the single item's name without its extension (report.docx gives
    // report.zip, release.2024 gives release.zip), or from the parent folder when several are
    // listed (in.zip).
    const struct {
        const char* name;
        QList<const char*> items;
        QStringList formats;
        const char* proposed;
    } cases[] = {
        {"one file", {"report.docx"}, kAllFormats, "report.zip"},
        {"one folder", {"release.2024"}, kShortFormats, "release.zip"},
        {"several", {"b.txt", "a.txt"}, kShortFormats, "in.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list and refreshes, so each case starts from an empty page rather than
        // adding to the previous case's items.
        page->fileList().clear();
        page->refreshView();
        QList<QUrl> urls;
        for (const char* item : c.items)
            urls << In(item);
        EXPECT_TRUE(Drop(page->customView2(), urls));
        EXPECT_EQ(TitlesOf(page->popButton1()), c.formats);
        // Whatever the previous case chose, a new list starts on the first format.
        EXPECT_EQ(page->popButton1()->currentIndex(), 0);
        EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in" / c.proposed));
        for (QWidget* control : Options())
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        QTest::mouseClick(Row(0)->isSelectButton(), Qt::LeftButton);
        // Called by hand so the proposal is recomputed with row 0 unticked.
        page->refreshFilePath();
        EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in" / c.proposed));
    }
    Screenshot(page.get(), QStringLiteral("compress_page_items"));
}

// Fast and smallest set their presets; custom changes only the buttons; a pop-up that leaves the
// preset of the choice that is on makes it custom, by the titles shown.
TEST_F(CompressPageTest, ChoicesAndPopUps) {
    // Two files give the short formats and a proposal of "in." plus the format. The steps run in
    // order, each starting where the one before left the page.
    page->dragInFiles({In("a.txt"), In("b.txt")});
    // Fast's preset is zip, level 3, volume 0 and smallest's is 7z, level 3, volume 0. So picking
    // tar while fast is on turns the choice custom with level 3 kept, while picking 7z again under
    // smallest keeps smallest.
    const struct {
        const char* name;
        std::function<void()> act;
        bool fast, smallest, custom;
        const char* format;
        int level;
        int volume;
    } steps[] = {
        {"smallest", [&] { QTest::mouseClick(page->checkButton2(), Qt::LeftButton); }, false, true,
         false, "7z", 3, 0},
        {"smallest, a volume size",
         [&] { Pick(page->popButton3(), OCUtil::compressSubSection().at(4)); }, false, false, true,
         "7z", 3, 4},
        {"custom keeps the pop-ups",
         [&] { QTest::mouseClick(page->checkButton3(), Qt::LeftButton); }, false, false, true, "7z",
         3, 4},
        {"fast", [&] { QTest::mouseClick(page->checkButton1(), Qt::LeftButton); }, true, false,
         false, "zip", 3, 0},
        {"fast, standard chosen again",
         [&] { Pick(page->popButton2(), OCUtil::compressType().at(3)); }, true, false, false, "zip",
         3, 0},
        {"fast, another format", [&] { Pick(page->popButton1(), "tar"); }, false, false, true,
         "tar", 3, 0},
        {"smallest again", [&] { QTest::mouseClick(page->checkButton2(), Qt::LeftButton); }, false,
         true, false, "7z", 3, 0},
        {"smallest, 7z chosen again", [&] { Pick(page->popButton1(), "7z"); }, false, true, false,
         "7z", 3, 0},
        {"smallest, store only", [&] { Pick(page->popButton2(), OCUtil::compressType().at(0)); },
         false, false, true, "7z", 0, 0},
        {"custom, custom clicked again",
         [&] { QTest::mouseClick(page->checkButton3(), Qt::LeftButton); }, false, false, true, "7z",
         0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_TRUE(IsChoice(step.fast, step.smallest, step.custom));
        EXPECT_EQ(page->popButton1()->currentText(), step.format);
        EXPECT_EQ(page->popButton2()->currentIndex(), step.level);
        EXPECT_EQ(page->popButton3()->currentIndex(), step.volume);
        // The path follows the format, as with "tar", which gives in/in.tar.
        EXPECT_EQ(page->filePathLabel()->text(),
                  Q(dir / "in" / ("in." + std::string(step.format))));
    }
}

// A dropped name that is already listed would collide inside the archive: nothing of the drop
// is added, even its new items.
TEST_F(CompressPageTest, ADropWithAListedNameAddsNothing) {
    // The first drop goes to customView2, the area shown on an empty page; later drops go to
    // customView1.
    EXPECT_TRUE(Drop(page->customView2(), {In("a.txt")}));
    alerts.screenshot = QStringLiteral("compress_page_same_name");
    // other/a.txt collides with the listed a.txt, and b.txt is refused with it even though its own
    // name is new.
    EXPECT_TRUE(Drop(page->customView1(), {In("b.txt"), In("other/a.txt")}));
    const QList<SeenAlert> seen = alerts.take();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, Tr("CompressViewController", "请勿导入重名文件"));
    EXPECT_EQ(Names(), QStringList{"a.txt"});
    // With no collision both items are added, after a.txt and in drop order.
    EXPECT_TRUE(Drop(page->customView1(), {In("b.txt"), In("report.docx")}));
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.txt", "report.docx"}));
    EXPECT_TRUE(alerts.take().isEmpty());
}

// Deleting down to one file brings back every format and the standard level and one volume;
// a delete that leaves several changes only the path.
TEST_F(CompressPageTest, DeletingDownToOneFileResetsThePopUps) {
    // Three items, then custom with 7z, store only (level 0) and volume index 2, so the reset on
    // deletion is visible.
    page->dragInFiles({In("release.2024"), In("a.txt"), In("b.txt")});
    QTest::mouseClick(page->checkButton3(), Qt::LeftButton);
    Pick(page->popButton1(), "7z");
    Pick(page->popButton2(), OCUtil::compressType().at(0));
    Pick(page->popButton3(), OCUtil::compressSubSection().at(2));

    // Row 0 is the folder; two files remain, so the pop-ups stay and only the path changes to
    // in.7z.
    QTest::mouseClick(Row(0)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(page->popButton1()->currentText(), "7z");
    EXPECT_EQ(page->popButton2()->currentIndex(), 0);
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in" / "in.7z"));

    // Row 1 is now b.txt; with only a.txt left, every pop-up goes back to its default and the
    // proposal becomes a.zip.
    QTest::mouseClick(Row(1)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(Names(), QStringList{"a.txt"});
    EXPECT_EQ(TitlesOf(page->popButton1()), kAllFormats);
    EXPECT_EQ(page->popButton1()->currentText(), "zip");
    EXPECT_EQ(page->popButton2()->currentIndex(), 3);
    EXPECT_EQ(page->popButton3()->currentIndex(), 0);
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in" / "a.zip"));
    EXPECT_EQ(page->fileTableView()->count(), 1);

    // Deleting the last item brings back the empty page with fast chosen and no path.
    QTest::mouseClick(Row(0)->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(page->customView2()->isVisible());
    EXPECT_TRUE(IsChoice(true, false, false));
    EXPECT_TRUE(page->filePathLabel()->text().isEmpty());
}

TEST_F(CompressPageTest, ATypedPathIsCheckedWhenTheEditEnds) {
    page->dragInFiles({In("a.txt")});
    // An accepted text stays as typed and leaves the format on zip. A refused one raises one alert
    // whose detail is the typed text and puts back the proposed a.zip.
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(c.name);
        const QString text = TypedText(dir, c.typed);
        TypePath(page->filePathLabel(), text);
        const QList<SeenAlert> seen = alerts.take();
        if (c.accepted) {
            EXPECT_TRUE(seen.isEmpty());
            EXPECT_EQ(page->filePathLabel()->text(), text);
            EXPECT_EQ(page->popButton1()->currentText(), "zip");
            continue;
        }
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].text, Tr("CompressOptions", c.message));
        EXPECT_EQ(seen[0].detail, text);
        EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "in" / "a.zip"));
    }
}

// A focused button answers Return itself, on an empty page as on one with items; the start is
// the page's default only from elsewhere.
TEST_F(CompressPageTest, AFocusedButtonAnswersReturnItself) {
    ExpectButtonsAnswerReturn(page.get(),
                              {{"add files", [this] { return page->addFile(); }, false},
                               {"password", [this] { return page->passwordButton(); }, true}},
                              alerts);
    page->dragInFiles({In("a.txt")});
    // With an item listed, Return on the focused change button must not start a compression, which
    // the missing a.zip confirms.
    ExpectButtonsAnswerReturn(
        page.get(), {{"change the folder", [this] { return page->changeButton(); }, false}},
        alerts);
    EXPECT_FALSE(fs::exists(dir / "in" / "a.zip"));
}

// The button says whether a password is set; a start takes the password with it, so the next
// compression of the page has none until one is set again.
TEST_F(CompressPageTest, ThePasswordButtonSaysWhetherAPasswordIsSet) {
    page->dragInFiles({In("a.txt")});
    ExpectPasswordButtonFollows(page->passwordButton(), [this] { return page->hasPassword(); });
    Screenshot(page.get(), "compress_page_password_set");
    StartAndFinish();
    // The listing is opened with "pw2", the password this test expects the helper to have left
    // set, and an Encrypted value of "+" shows the start used it.
    EXPECT_EQ(EntryValue(Listing(dir / "in" / "a.zip", "pw2"), "a.txt", "Encrypted"), "+");
    EXPECT_FALSE(page->hasPassword());
    // The button is back to the wording it shows when no password is set.
    EXPECT_EQ(page->passwordButton()->text(), Tr("CompressOptions", "设置密码"));
}

// WCAG's relative luminance and contrast ratio; 3:1 is what a focus indicator needs.
double Luminance(QColor colour) {
    // Turns a 0 to 1 sRGB channel into linear light: at or below 0.04045 it is divided by 12.92,
    // above it follows the 2.4 power, so 0.5 gives ((0.555) / 1.055)^2.4 ≈ 0.214.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so white gives 1 and black gives 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Symmetric in its arguments and ranges from 1 to 21; white on black gives 1.05 / 0.05 = 21.
double Contrast(QColor a, QColor b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Only the window and its text colours change; every other role comes from the application
// palette.
QPalette DarkPalette() {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    return palette;
}

// The blue buttons of the page show the keyboard with a ring that stands apart from their fill
// and from the window around them, in a light and in a dark palette.
TEST_F(CompressPageTest, TheBlueButtonsShowTheirFocusInBothPalettes) {
    // One listed file, so the start button is enabled alongside the add button.
    page->dragInFiles({In("a.txt")});
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", QApplication::palette()}, {"dark", DarkPalette()}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        page->setPalette(p.palette);
        for (QPushButton* button : {page->addFile(), page->startCompressButton()}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Activates the window so the focus request takes effect, and gives Tab as the reason,
            // as a keyboard move would.
            QApplication::setActiveWindow(page.get());
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(WaitFor([button] { return button->hasFocus(); }));
            const QImage focused = button->grab().toImage();
            // The grab is in device pixels, so logical offsets are scaled: at a ratio of 2, the
            // ring is read at x = 2 and the fill at x = 12, both at mid height.
            const int dpr = qRound(focused.devicePixelRatio());
            const QColor ring = focused.pixelColor(dpr, focused.height() / 2);
            const QColor fill = focused.pixelColor(6 * dpr, focused.height() / 2);
            EXPECT_GE(Contrast(ring, fill), 3.0)
                << ring.name().toStdString() << " on " << fill.name().toStdString();
            // The ring must also stand apart from the palette's window colour around the button.
            EXPECT_GE(Contrast(ring, p.palette.color(QPalette::Window)), 3.0)
                << ring.name().toStdString();
            Screenshot(page.get(), QStringLiteral("compress_page_focus_%1_%2")
                                       .arg(QLatin1String(p.name), button->objectName()));
        }
    }
}

TEST_F(CompressPageTest, StartingWithNothingTickedSaysSo) {
    page->dragInFiles({In("a.txt"), In("b.txt")});
    // Both rows are unticked, so the start has nothing to compress and must raise one alert
    // without opening a dialog.
    QTest::mouseClick(Row(0)->isSelectButton(), Qt::LeftButton);
    QTest::mouseClick(Row(1)->isSelectButton(), Qt::LeftButton);
    alerts.screenshot = QStringLiteral("compress_page_nothing_ticked");
    QTest::mouseClick(page->startCompressButton(), Qt::LeftButton);
    const QList<SeenAlert> seen = alerts.take();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, Tr("CompressViewController", "未选择需要压缩的文件"));
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
}

// The start button compresses the ticked items as the options say, forgets the password and
// keeps the list for the next archive.
TEST_F(CompressPageTest, StartingCompressesTheTickedItems) {
    // The cases share one list and write into the same folder. The second case already wrote
    // in.7z, so the proposal for the third, refreshed at the end of each pass, is "in 1.7z".
    const struct {
        const char* name;
        std::function<void()> choose;
        const char* archive;
        const char* type;
        const char* method;
    } cases[] = {
        {"fast", [] {}, "in.zip", "zip", "Deflate"},
        {"smallest", [&] { QTest::mouseClick(page->checkButton2(), Qt::LeftButton); }, "in.7z",
         "7z", "LZMA2"},
        {"custom store only in 7z",
         [&] {
             QTest::mouseClick(page->checkButton3(), Qt::LeftButton);
             Pick(page->popButton1(), "7z");
             Pick(page->popButton2(), OCUtil::compressType().at(0));
         },
         "in 1.7z", "7z", "Copy"},
    };
    // Repeated lines give the methods something to shrink, so the method the listing reports for
    // a.txt follows the chosen option.
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "a line that compresses well\n";
    WriteFile(dir / "in" / "a.txt", text);
    page->dragInFiles({In("a.txt"), In("b.txt"), In("c.txt")});
    // Only b.txt is unticked, so the archive must hold a.txt and c.txt and not b.txt.
    QTest::mouseClick(Row(1)->isSelectButton(), Qt::LeftButton);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        // Set again on every pass because each start forgets the password.
        SetPasswordWith(page->passwordButton(), QStringLiteral("pw"));
        EXPECT_TRUE(page->hasPassword());
        StartAndFinish();
        EXPECT_FALSE(page->hasPassword());
        // The list keeps all three items, b.txt included, after a start.
        EXPECT_EQ(Names(), (QStringList{"a.txt", "b.txt", "c.txt"}));
        EXPECT_TRUE(alerts.take().isEmpty());
        const std::string listing = Listing(dir / "in" / c.archive, "pw");
        ASSERT_FALSE(ValuesOf(listing, "Type").empty()) << listing;
        EXPECT_EQ(ValuesOf(listing, "Type").front(), c.type);
        EXPECT_NE(EntryValue(listing, "a.txt", "Method").find(c.method), std::string::npos);
        EXPECT_EQ(EntryValue(listing, "a.txt", "Encrypted"), "+");
        EXPECT_FALSE(EntryValue(listing, "c.txt", "Path").empty());
        EXPECT_TRUE(EntryValue(listing, "b.txt", "Path").empty()) << "b.txt was not ticked";
        // Tests the archive with the password; an exit code of 0 means it reads back whole.
        EXPECT_EQ(Run7zz({"t", "-ppw", (dir / "in" / c.archive).string()}), 0);
        // Recomputes the proposal so the next case does not reuse the name just written.
        page->refreshFilePath();
    }
}

// Reworded pop-ups, two levels alike and the volume without its size in its label, leave the
// archive the rows the user picks write as it is with the shipped words.
TEST_F(CompressPageTest, OtherWordsInThePopUpsWriteTheSameArchive) {
    // Random bytes do not shrink, so 1,500,000 bytes in half-megabyte volumes (524,288 bytes) need
    // three volumes, .001 to .003.
    WriteFile(dir / "in" / "big.bin", RandomBytes(1500000, 3));
    ExpectTheWordsChangeNothing(
        [&](bool reworded) {
            // Built again under the words of the run.
            page.reset(LayoutResource::instantiate<CompressViewController>());
            page->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
            page->dragInFiles({In("big.bin"), In("a.txt")});
            PickFastestInHalfMegabytes(page->checkButton3(), page->popButton1(), page->popButton2(),
                                       page->popButton3());
            // Only the shipped words put the size at the start of the volume label.
            EXPECT_EQ(page->popButton3()->currentText().startsWith("512KB"), !reworded);
            // Each run writes under its own name, so the two archives can be compared.
            const fs::path archive = dir / "in" / (reworded ? "reworded.7z" : "shipped.7z");
            TypePath(page->filePathLabel(), Q(archive));
            StartAndFinish();
            EXPECT_TRUE(alerts.take().isEmpty());
            // Split archives are named after their first volume, the path plus ".001".
            return fs::path(archive.string() + ".001");
        },
        "a.txt");
}

TEST_F(CompressPageTest, AnArchiveAlreadyThereIsAskedAboutFirst) {
    ExpectExistingArchiveAnswers(
        dir.Path(),
        [&](const fs::path& item, const fs::path& archive) -> QAbstractButton* {
            page->dragInFiles({QUrl::fromLocalFile(Q(item))});
            TypePath(page->filePathLabel(), Q(archive));
            return page->startCompressButton();
        },
        [&] {
            EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
            page.reset(LayoutResource::instantiate<CompressViewController>());
            page->show();
        },
        nullptr);
    EXPECT_TRUE(alerts.take().isEmpty());
}

TEST_F(CompressPageTest, WithoutAccessNothingStarts) {
    // "plain" is a file, so the typed path puts a.zip inside a folder that cannot exist.
    WriteFile(dir / "plain", "a file, not a folder");
    page->dragInFiles({In("a.txt")});
    TypePath(page->filePathLabel(), Q(dir / "plain" / "a.zip"));
    // The typed check lets this path through; the refusal must come from the start.
    ASSERT_TRUE(alerts.take().isEmpty());
    QTest::mouseClick(page->startCompressButton(), Qt::LeftButton);
    const QList<SeenAlert> seen = alerts.take();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, Tr("AccessRefusal", "无法写入文件夹“%1”").arg(Q(dir / "plain")));
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
}

TEST_F(CompressPageTest, TheFolderButtonsChooseAndShowTheArchivesFolder) {
    page->dragInFiles({In("a.txt")});
    fs::create_directories(dir / "out");
    // The folder panel answers with the "out" folder instead of asking.
    SandBoxHelper::sharedInstance().setPanelAnswer(
        [&](const SandBoxHelper::PanelRequest&) -> std::optional<QList<QUrl>> {
            return QList<QUrl>{QUrl::fromLocalFile(Q(dir / "out"))};
        });
    QTest::mouseClick(page->changeButton(), Qt::LeftButton);
    // The proposal keeps the name a.zip and moves to the chosen folder.
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "out" / "a.zip"));
    const int before = OpenedFolders().size();
    QTest::mouseClick(page->openDirectoryButton(), Qt::LeftButton);
    // Waits for the list of opened folders to grow by one, then checks that the last entry is the
    // archive's folder.
    ASSERT_TRUE(WaitFor([&] { return OpenedFolders().size() == before + 1; }));
    EXPECT_EQ(OpenedFolders().constLast(), Q(dir / "out"));
}

// Tab visits every control of the page; Return, with nothing being edited, starts.
TEST_F(CompressPageTest, TheKeyboardReachesEveryControl) {
    page->dragInFiles({In("a.txt")});
    QApplication::setActiveWindow(page.get());
    page->addFile()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited;
    // Tabs until focus comes back to a control already visited, so the whole cycle has been seen;
    // the limit of 20 ends the loop if focus never returns.
    for (int i = 0; i < 20 && !visited.contains(QApplication::focusWidget()); ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* control :
         Options() + QList<QWidget*>{page->passwordButton(), page->startCompressButton(),
                                     page->more(), Row(0)->isSelectButton(),
                                     Row(0)->deleteButton()})
        EXPECT_TRUE(visited.contains(control)) << control->objectName().toStdString();
    // These buttons show only an icon, so each needs an accessible name.
    for (QWidget* iconOnly :
         {static_cast<QWidget*>(page->openDirectoryButton()), static_cast<QWidget*>(page->more()),
          static_cast<QWidget*>(Row(0)->deleteButton())})
        EXPECT_FALSE(AccessibleName(iconOnly).isEmpty()) << iconOnly->objectName().toStdString();

    page->filePathLabel()->setFocus();
    page->filePathLabel()->selectAll();
    // Types a path ending in .rar and ends the edit with Return; the path is refused with one
    // alert, and nothing must start.
    QTest::keyClicks(page->filePathLabel(), Q(dir / "in" / "a.rar"));
    QTest::keyClick(page->filePathLabel(), Qt::Key_Return);
    EXPECT_EQ(alerts.take().size(), 1);
    EXPECT_TRUE(delegate.dialogArray().isEmpty()) << "the refused path started nothing";
    // Activates the window and focuses the field again after the alert; the field is back on the
    // proposed a.zip, so Return starts the compression.
    QApplication::setActiveWindow(page.get());
    page->filePathLabel()->setFocus();
    QTest::keyClick(page->filePathLabel(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(dir / "in" / "a.zip"); }));
    EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
}

class CompressNavigationTest : public ShellTest {
protected:
    // Launches the whole application and waits for its main window, so the home page and its tiles
    // exist.
    void SetUp() override {
        ShellTest::SetUp();
        delegate.applicationDidFinishLaunching();
        window = delegate.mainWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The home tile with the compress tag, or nullptr when none has it.
    HomeItemView* CompressTile() const {
        for (HomeItemView* item : qobject_cast<HomeViewController*>(window->rightItem())->items()) {
            if (item->tag() == HomeViewController::CompressTag)
                return item;
        }
        return nullptr;
    }

    TempDir dir;
    QorSplitViewController* window = nullptr;
};

// Files dropped on the home page's compress tile open the compression page with them; the page
// forgets them once the user leaves it.
TEST_F(CompressNavigationTest, FilesDroppedOnTheCompressTileReachThePage) {
    fs::create_directories(dir / "folder");
    WriteFile(dir / "folder" / "x.txt", "x");
    // A folder dropped on the tile must switch the window to the compression page with the folder
    // listed and folder.zip proposed beside it.
    ASSERT_TRUE(Drop(CompressTile()->dragView(), {QUrl::fromLocalFile(Q(dir / "folder"))}));
    auto* page = qobject_cast<CompressViewController*>(window->rightItem());
    ASSERT_TRUE(page);
    EXPECT_EQ(window->leftItem()->list()->currentRow(), static_cast<int>(PageIndex::Compress));
    EXPECT_EQ(OCUtil::getFilesPath(page->fileList()), QStringList{Q(dir / "folder")});
    EXPECT_EQ(page->filePathLabel()->text(), Q(dir / "folder.zip"));
    Screenshot(window, QStringLiteral("main_compress_with_folder"));

    // Leaving may delete the page, so a QPointer lets the check accept a deleted page as well as
    // an emptied one.
    QPointer<CompressViewController> left = page;
    window->buttonClicked(PageIndex::Home, window->leftItem());
    EXPECT_TRUE(left.isNull() || left->fileList().isEmpty());
    window->buttonClicked(PageIndex::Compress, window->leftItem());
    // Coming back must show a page with nothing listed.
    auto* fresh = qobject_cast<CompressViewController*>(window->rightItem());
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->fileList().isEmpty());
}

} // namespace
} // namespace qorvex::test
