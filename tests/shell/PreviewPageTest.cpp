// The quick preview of the file manager page as a person uses it: the pane following the
// selection, archive entries extracted once into the page's private folder and shown from the
// copy, the password of an encrypted entry, failures, opening an entry, and the folder's safety.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include "ElidedLabel.h"
#include "FileManagerViewController.h"
#include "PageTestSupport.h"
#include "PasswordExtractDialog.h"
#include "PasswordExtractView.h"
#include "PreviewFolder.h"
#include "PreviewRelay.h"
#include "QorOutlineModel.h"
#include "QorOutlineView.h"
#include "QorPreview.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Answers every alert the page shows while it lives, writing down their texts. The page's alert
// runs its own event loop, so it is answered from a timer rather than after a wait.
class AlertAnswers {
public:
    AlertAnswers() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_texts << box->text();
            box->buttons().constFirst()->click();
        });
        m_timer.start(20);
    }
    const QStringList& texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

void WritePng(const fs::path& path) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x88, 0xcc));
    QPainter painter(&image);
    painter.fillRect(40, 40, 120, 80, Qt::yellow);
    painter.end();
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(image.save(Q(path), "PNG"));
}

void WritePdf(const fs::path& path) {
    fs::create_directories(path.parent_path());
    QPdfWriter writer(Q(path));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(28);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                     QStringLiteral("Qorvex PDF"));
    painter.fillRect(
        QRect(writer.width() / 4, writer.height() / 3, writer.width() / 2, writer.height() / 4),
        Qt::darkGreen);
}

class PreviewPageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TempDir source;
        WriteFile(source / "docs" / "one.txt", "docs/one.txt");
        WriteFile(source / "top.txt", "top.txt");
        WritePng(source / "pics" / "blue.png");
        WritePdf(source / "paper.pdf");
        ASSERT_EQ(
            Run7zz({"a", (dir / "in" / "a.zip").string(), "docs", "top.txt", "pics", "paper.pdf"},
                   source.Path()),
            0);
        archive = dir / "in" / "a.zip";
        WriteFile(dir / "in" / "notes.txt", "notes");
        page.reset(LayoutResource::instantiate<FileManagerViewController>());
        page->resize(900, 560);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        page.reset();
        ShellTest::TearDown();
    }

    QorOutlineView* tree() const { return page->fileOutlineView(); }
    QorOutlineModel* model() const { return tree()->outlineModel(); }
    QorPreview* pane() const { return page->preview(); }
    bool DropAndWait(const QList<QUrl>& urls) {
        return Drop(page->fileList().isEmpty() ? page->customView2() : page->customView3(), urls) &&
               WaitFor([&] { return !page->isBusy(); });
    }
    // The row at the path of names below the top level, expanding on the way.
    QModelIndex Row(const QStringList& names) {
        QModelIndex at;
        for (const QString& name : names) {
            tree()->expand(at);
            QModelIndex found;
            for (int row = 0; row < model()->rowCount(at); ++row) {
                if (model()->index(row, 0, at).data().toString() == name)
                    found = model()->index(row, 0, at);
            }
            if (!found.isValid())
                return {};
            at = found;
        }
        return at;
    }
    void Select(const QModelIndex& index) {
        tree()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    }
    bool ShowsText(const QString& text) {
        return WaitFor([&] {
            return pane()->isPlaced() && pane()->shownKind() == PreviewKind::Text &&
                   pane()->textView()->toPlainText() == text;
        });
    }
    void PreviewOn() {
        UserClick(page->previewButton());
        ASSERT_TRUE(page->isPreview());
    }
    fs::path Copy(const QString& entry) {
        return fs::path(page->GenTmpExtractPath().toStdString()) / entry.toStdString();
    }

    TempDir dir;
    fs::path archive;
    std::unique_ptr<FileManagerViewController> page;
};

TEST_F(PreviewPageTest, TheToggleSwitchesThePaneOnAndOff) {
    ASSERT_TRUE(DropAndWait({Url(dir / "in" / "notes.txt")}));
    EXPECT_EQ(page->previewButton()->text(), FileManagerText("开启预览"));
    EXPECT_FALSE(pane()->isPlaced()) << "the pane waits for the toggle";
    PreviewOn();
    EXPECT_EQ(page->previewButton()->text(), FileManagerText("关闭预览"));
    EXPECT_TRUE(ShowsText("notes"));
    EXPECT_EQ(pane()->titleLabel()->text(), Tr("QorPreview", "文件预览"));
    UserClick(page->previewButton());
    EXPECT_EQ(page->previewButton()->text(), FileManagerText("开启预览"));
    EXPECT_FALSE(pane()->isPlaced());
}

// A real file is shown in place, a folder closes the pane, an entry is shown once its copy is
// there; coming back to the entry shows the copy without extracting it again.
TEST_F(PreviewPageTest, ThePaneFollowsTheSelection) {
    ASSERT_TRUE(DropAndWait({Url(archive), Url(dir / "in" / "notes.txt")}));
    PreviewOn();
    Select(Row({"notes.txt"}));
    EXPECT_TRUE(ShowsText("notes"));

    Select(Row({"a.zip", "docs"}));
    EXPECT_TRUE(pane()->isPlaced()) << "a folder keeps the pane";
    EXPECT_EQ(pane()->shownKind(), PreviewKind::Folder);

    Select(Row({"a.zip", "top.txt"}));
    ASSERT_TRUE(ShowsText("top.txt"));
    EXPECT_EQ(pane()->currentItem().previewItemTitle(), "top.txt");
    const fs::path copy = Copy("top.txt");
    EXPECT_EQ(ReadFile(copy), "top.txt");
    EXPECT_TRUE(Q(copy).startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    Screenshot(page.get(), "file_manager_preview_text");

    // Changed behind the page's back: showing it proves the copy was not extracted again.
    WriteFile(copy, "the copy");
    Select(Row({"notes.txt"}));
    ASSERT_TRUE(ShowsText("notes"));
    Select(Row({"a.zip", "top.txt"}));
    EXPECT_TRUE(ShowsText("the copy"));
}

// Whatever row is selected, the pane stays while the preview is on, and the button says so: a
// folder on disk or in an archive shows its name, its items, their size and its date, and the
// tree beside the pane keeps its place.
TEST_F(PreviewPageTest, ThePaneStaysForFoldersAndTheButtonSaysSo) {
    const fs::path box = dir / "in" / "box";
    WriteFile(box / "a.bin", std::string(1024, 'a'));
    WriteFile(box / "sub" / "b.bin", std::string(2048, 'b'));
    ASSERT_TRUE(DropAndWait({Url(archive), Url(box), Url(dir / "in" / "notes.txt")}));
    PreviewOn();
    const struct {
        QStringList row;
        PreviewKind kind;
        QStringList facts; // for a folder: its name, its items and their size
    } cases[] = {
        {{"notes.txt"}, PreviewKind::Text, {}},
        {{"box"}, PreviewKind::Folder, {"box", "2", QorFileData::converFileSize(3072)}},
        {{"a.zip", "docs"},
         PreviewKind::Folder,
         {"docs", "1", QorFileData::converFileSize(12), "docs"}},
        {{"box", "sub"}, PreviewKind::Folder, {"sub", "1", QorFileData::converFileSize(2048)}},
        {{"a.zip", "top.txt"}, PreviewKind::Text, {}},
    };
    std::optional<QRect> treeAt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.join('/').toStdString());
        Select(Row(c.row));
        ASSERT_TRUE(WaitFor([&] {
            QStringList shown;
            for (const QLabel* label : pane()->factsPage()->findChildren<QLabel*>())
                if (label->isVisibleTo(pane()))
                    shown << label->text();
            return pane()->shownKind() == c.kind &&
                   std::all_of(c.facts.cbegin(), c.facts.cend(),
                               [&](const QString& fact) { return shown.contains(fact); });
        }));
        EXPECT_TRUE(pane()->isPlaced());
        EXPECT_EQ(page->previewButton()->text(), FileManagerText("关闭预览"));
        QApplication::processEvents();
        if (!treeAt)
            treeAt = tree()->geometry();
        EXPECT_EQ(tree()->geometry(), *treeAt) << "the tree keeps its place";
        if (c.kind == PreviewKind::Folder && c.row.size() == 1)
            Screenshot(page.get(), "file_manager_preview_folder");
    }
    tree()->selectionModel()->clear();
    EXPECT_TRUE(pane()->isPlaced()) << "nothing selected: the pane stays as it was";
    UserClick(page->previewButton());
    EXPECT_FALSE(pane()->isPlaced());
    EXPECT_EQ(page->previewButton()->text(), FileManagerText("开启预览"));
}

// With the pane open, the end of a long list comes into view: Ctrl+End and the scroll bar both
// bring the last row wholly into the part of the tree that is on screen.
TEST_F(PreviewPageTest, TheLastRowIsReachableBesideThePane) {
    const fs::path many = dir / "in" / "many";
    for (int i = 0; i < 80; ++i)
        WriteFile(many / ("a file with a rather long name number " + std::to_string(i) + ".txt"),
                  "x");
    // Narrow enough that the names, beside the pane, need the horizontal scroll bar.
    page->resize(700, 500);
    ASSERT_TRUE(DropAndWait({Url(many)}));
    PreviewOn();
    const QModelIndex folder = Row({"many"});
    tree()->expand(folder);
    const int rows = model()->rowCount(folder);
    ASSERT_EQ(rows, 80);
    const QModelIndex last = model()->index(rows - 1, 0, folder);
    const auto lastRowOnScreen = [&] {
        const QRect row = tree()->visualRect(last);
        return row.isValid() && tree()->viewport()->rect().contains(row) &&
               tree()->viewport()->visibleRegion().boundingRect().contains(row);
    };
    const struct {
        const char* name;
        std::function<void()> reach;
    } ways[] = {
        {"Ctrl+End",
         [&] {
             tree()->setFocus();
             QTest::keyClick(tree(), Qt::Key_End, Qt::ControlModifier);
         }},
        {"the scroll bar at its end",
         [&] { tree()->verticalScrollBar()->setValue(tree()->verticalScrollBar()->maximum()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Select(model()->index(0, 0, folder));
        tree()->scrollToTop();
        ASSERT_TRUE(pane()->isPlaced());
        way.reach();
        EXPECT_TRUE(WaitFor(lastRowOnScreen));
        EXPECT_TRUE(tree()->horizontalScrollBar()->isVisible());
    }
    Screenshot(page.get(), "file_manager_preview_last_row");
}

TEST_F(PreviewPageTest, EntriesOfEachKindAreDrawn) {
    ASSERT_TRUE(DropAndWait({Url(archive)}));
    PreviewOn();
    const struct {
        QStringList row;
        PreviewKind kind;
        const char* screenshot;
    } cases[] = {
        {{"a.zip", "pics", "blue.png"}, PreviewKind::Image, "file_manager_preview_image"},
        {{"a.zip", "paper.pdf"}, PreviewKind::Pdf, "file_manager_preview_pdf"},
        {{"a.zip", "docs", "one.txt"}, PreviewKind::Text, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.join('/').toStdString());
        Select(Row(c.row));
        ASSERT_TRUE(WaitFor([&] { return pane()->shownKind() == c.kind; }));
        EXPECT_EQ(pane()->currentItem().previewItemEntryPath(), c.row.mid(1).join('/'));
        if (c.kind != PreviewKind::Text) {
            const QPixmap shown = pane()->pictureLabel()->pixmap();
            ASSERT_FALSE(shown.isNull());
            EXPECT_LE(shown.deviceIndependentSize().width(),
                      pane()->pictureLabel()->contentsRect().width())
                << "scaled into the pane";
        }
        if (*c.screenshot)
            Screenshot(page.get(), c.screenshot);
    }
}

// One way of writing a size in the whole program: the tree's column and the pane's facts agree,
// to the byte on each side of a unit.
TEST_F(PreviewPageTest, TheTreeAndThePaneWriteSizesAlike) {
    const struct {
        const char* file;
        std::uintmax_t bytes;
        const char* text;
    } cases[] = {
        {"empty.bin", 0, "0.00KB"},
        {"under-a-kib.bin", 1023, "1.00KB"},
        {"one-kib.bin", 1024, "1.00KB"},
        {"some-kib.bin", 480787, "469.52KB"},
        {"five-gib.bin", 5ULL << 30, "5.00GB"},
    };
    const fs::path folder = dir / "in" / "sizes";
    fs::create_directories(folder);
    for (const auto& c : cases) {
        WriteFile(folder / c.file, "");
        // Sparse: the five gibibytes take no room on the disk.
        fs::resize_file(folder / c.file, c.bytes);
    }
    ASSERT_TRUE(DropAndWait({Url(folder)}));
    PreviewOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QModelIndex row = Row({"sizes", c.file});
        ASSERT_TRUE(row.isValid());
        EXPECT_EQ(row.siblingAtColumn(static_cast<int>(QorOutlineModel::Column::Size)).data(),
                  c.text);
        Select(row);
        ASSERT_TRUE(WaitFor([&] {
            return pane()->shownKind() == PreviewKind::Facts &&
                   pane()->currentItem().previewItemTitle() == c.file;
        }));
        QStringList facts;
        for (const QLabel* label : pane()->factsPage()->findChildren<QLabel*>())
            facts << label->text();
        EXPECT_TRUE(facts.contains(c.text)) << facts.join(" | ").toStdString();
    }
}

TEST_F(PreviewPageTest, AnEncryptedEntryAsksForItsPassword) {
    TempDir source;
    WriteFile(source / "secret.txt", "secret text");
    const fs::path locked = dir / "in" / "locked.7z";
    ASSERT_EQ(Run7zz({"a", "-pright", locked.string(), "secret.txt"}, source.Path()), 0);
    const struct {
        const char* name;
        QString typed; // empty: the prompt is closed
        // Typed in the prompt that says the password was wrong; empty: it is closed.
        std::optional<QString> retyped;
        bool shown;
    } cases[] = {
        {"answered", "right", std::nullopt, true},
        {"closed", "", std::nullopt, false},
        {"wrong", "wrong", QString(), false},
        {"wrong, then right", "wrong", QString("right"), true},
    };
    ASSERT_TRUE(DropAndWait({Url(locked)}));
    PreviewOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        Select(Row({"locked.7z"}));
        Select(Row({"locked.7z", "secret.txt"}));
        auto* prompt = WaitForWindow<PasswordExtractDialog>();
        ASSERT_TRUE(prompt);
        if (c.typed.isEmpty()) {
            prompt->close();
        } else {
            QTest::keyClicks(prompt->view()->passwordField(), c.typed);
            UserClick(prompt->view()->confirmButton());
        }
        if (c.retyped) {
            const QString askedAgain =
                Tr("PasswordExtractDialog", "压缩包“%1”的密码错误\n请重新输入密码")
                    .arg("locked.7z");
            PasswordExtractDialog* again = WaitForPasswordPrompt(askedAgain);
            ASSERT_TRUE(again);
            if (c.retyped->isEmpty()) {
                again->close();
            } else {
                QTest::keyClicks(again->view()->passwordField(), *c.retyped);
                UserClick(again->view()->confirmButton());
            }
        }
        if (c.shown) {
            EXPECT_TRUE(ShowsText("secret text"));
            EXPECT_TRUE(alerts.texts().isEmpty());
            fs::remove(Copy("secret.txt"));
        } else {
            ASSERT_TRUE(WaitFor([&] { return !alerts.texts().isEmpty(); }));
            EXPECT_EQ(alerts.texts(), QStringList{FileManagerText("打开预览失败")});
            EXPECT_FALSE(fs::exists(Copy("secret.txt")));
        }
    }
}

TEST_F(PreviewPageTest, AFailedExtractionSaysSoAndKeepsThePane) {
    const fs::path damaged = dir / "in" / "damaged.zip";
    WriteFile(damaged, WithDamagedMember(
                           MakeZip({{"bad.txt", std::string(4096, 'b')}, {"good.txt", "good"}}),
                           std::string(4096, 'b')));
    ASSERT_TRUE(DropAndWait({Url(damaged)}));
    PreviewOn();
    Select(Row({"damaged.zip", "good.txt"}));
    ASSERT_TRUE(ShowsText("good"));
    AlertAnswers alerts;
    Select(Row({"damaged.zip", "bad.txt"}));
    ASSERT_TRUE(WaitFor([&] { return !alerts.texts().isEmpty(); }));
    EXPECT_EQ(alerts.texts(), QStringList{FileManagerText("打开预览失败")});
    EXPECT_TRUE(pane()->isPlaced());
    EXPECT_EQ(pane()->textView()->toPlainText(), "good") << "the previous item stays";
}

// Each way the extraction of an entry ends reaches the page through its relay as that outcome:
// a success shows the copy, anything else says the preview could not open.
TEST_F(PreviewPageTest, EachOutcomeOfAnEntrysExtractionReachesThePage) {
    ASSERT_TRUE(DropAndWait({Url(archive)}));
    PreviewOn();
    Select(Row({"a.zip", "top.txt"}));
    ASSERT_TRUE(ShowsText("top.txt"));
    const QString copy = Q(Copy("top.txt"));
    const struct {
        const char* name;
        EJobOutcome outcome;
        QStringList alerts;
    } cases[] = {
        {"refused", EJobOutcome::refused(), {FileManagerText("打开预览失败")}},
        {"failed",
         {KOutcome::Failed, KFailureCause::DamagedData, Q(archive), "top.txt"},
         {FileManagerText("打开预览失败")}},
        {"cancelled",
         {KOutcome::Cancelled, KFailureCause::Cancelled, Q(archive), QString()},
         {FileManagerText("打开预览失败")}},
        {"succeeded", {KOutcome::Succeeded, KFailureCause::Unknown, Q(archive), QString()}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        std::make_shared<PreviewRelay>(page.get(), copy)->NotifyOutcome(c.outcome);
        if (c.alerts.isEmpty())
            RunFor(200);
        else
            ASSERT_TRUE(WaitFor([&] { return !alerts.texts().isEmpty(); }));
        EXPECT_EQ(alerts.texts(), c.alerts);
        EXPECT_TRUE(ShowsText("top.txt")) << "the pane shows the copy there is";
    }
}

// A double-click extracts the entry and hands the copy to the desktop's application, once, with
// the pane left closed when the preview is off.
TEST_F(PreviewPageTest, ADoubleClickOpensTheEntrysCopy) {
    qputenv("QORVEX_URL_OPENER", qgetenv("QORVEX_FOLDER_OPENER"));
    ASSERT_TRUE(DropAndWait({Url(archive)}));
    const QModelIndex entry = Row({"a.zip", "top.txt"});
    Select(entry);
    tree()->scrollTo(entry);
    const QPoint at = tree()->visualRect(entry).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    const QString opened = Url(Copy("top.txt")).toString();
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(opened); }));
    RunFor(200);
    EXPECT_EQ(OpenedFolders().count(opened), 1);
    EXPECT_FALSE(pane()->isPlaced());
    qunsetenv("QORVEX_URL_OPENER");
}

// A double-click whose extraction fails opens nothing, then or later: the preview of another
// entry that follows shows its copy in the pane, and only the next double-click opens a copy.
TEST_F(PreviewPageTest, AFailedOpenLeavesNothingToOpenForTheNextPreview) {
    qputenv("QORVEX_URL_OPENER", qgetenv("QORVEX_FOLDER_OPENER"));
    const fs::path damaged = dir / "in" / "damaged.zip";
    WriteFile(damaged, WithDamagedMember(
                           MakeZip({{"bad.txt", std::string(4096, 'b')}, {"good.txt", "good"}}),
                           std::string(4096, 'b')));
    ASSERT_TRUE(DropAndWait({Url(damaged)}));
    const auto doubleClick = [&](const QModelIndex& entry) {
        Select(entry);
        tree()->scrollTo(entry);
        const QPoint at = tree()->visualRect(entry).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    };
    AlertAnswers alerts;
    doubleClick(Row({"damaged.zip", "bad.txt"}));
    ASSERT_TRUE(WaitFor([&] { return alerts.texts().size() == 1; }));
    // The pane turned on tries the selected entry again, and fails again.
    PreviewOn();
    ASSERT_TRUE(WaitFor([&] { return alerts.texts().size() == 2; }));
    EXPECT_EQ(alerts.texts(), QStringList(2, FileManagerText("打开预览失败")));
    const QModelIndex good = Row({"damaged.zip", "good.txt"});
    Select(good);
    ASSERT_TRUE(ShowsText("good"));
    doubleClick(good);
    const QString opened = Url(Copy("good.txt")).toString();
    ASSERT_TRUE(WaitFor([&] { return OpenedFolders().contains(opened); }));
    RunFor(200);
    EXPECT_EQ(OpenedFolders(), QStringList{opened}) << "the preview opened nothing by itself";
    qunsetenv("QORVEX_URL_OPENER");
}

TEST_F(PreviewPageTest, TheCopiesGoWithThePage) {
    ASSERT_TRUE(DropAndWait({Url(archive)}));
    PreviewOn();
    Select(Row({"a.zip", "top.txt"}));
    ASSERT_TRUE(ShowsText("top.txt"));
    const QString folder = page->GenTmpExtractPath();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "private to its user";
    page.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A parent folder someone else made, made open to others, or replaced by a link is not used:
// the entry is not written anywhere and the preview says it failed.
TEST_F(PreviewPageTest, AForeignPreviewFolderIsRefused) {
    const fs::path parent = fs::path(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString()) /
                            PreviewFolder::runtimeParentName().toStdString();
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    const struct {
        const char* name;
        bool needsRoot;
        std::function<void()> plant;
    } cases[] = {
        {"open to others", false,
         [&] {
             fs::create_directory(parent);
             fs::permissions(parent, fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
         }},
        {"a link", false, [&] { fs::create_directory_symlink(elsewhere, parent); }},
        {"another owner", true,
         [&] {
             fs::create_directory(parent);
             fs::permissions(parent, fs::perms::owner_all);
             ASSERT_EQ(::chown(parent.c_str(), 65534, 65534), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(parent);
        // Only root can give a folder away.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        c.plant();
        page.reset(LayoutResource::instantiate<FileManagerViewController>());
        page->show();
        ASSERT_TRUE(DropAndWait({Url(archive)}));
        PreviewOn();
        AlertAnswers alerts;
        Select(Row({"a.zip", "top.txt"}));
        ASSERT_TRUE(WaitFor([&] { return !alerts.texts().isEmpty(); }));
        EXPECT_EQ(alerts.texts(), QStringList{FileManagerText("打开预览失败")});
        EXPECT_TRUE(page->GenTmpExtractPath().isEmpty());
        EXPECT_TRUE(TreeOf(elsewhere).empty());
    }
    fs::remove_all(parent);
}

// Names that climb out of the folder, absolute names and links that lead out never write
// outside the page's folder, whatever entry is previewed or opened.
TEST_F(PreviewPageTest, AHostileArchiveWritesOnlyIntoThePreviewFolder) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    const fs::path zip = dir / "in" / "hostile.zip";
    WriteFile(zip, MakeZip({{"../climb.txt", "climb"},
                            {"../../runtime-climb.txt", "climb"},
                            {(outside / "absolute.txt").string(), "absolute"},
                            {"fine.txt", "fine"}}));
    const fs::path tar = dir / "in" / "links.tar";
    WriteFile(tar, MakeTar({{"link", "", '2', outside.string()},
                            {"link/through.txt", "through", '0', ""},
                            {"up", "", '2', "../../.."},
                            {"up/escaped.txt", "escaped", '0', ""}}));
    ASSERT_TRUE(DropAndWait({Url(zip), Url(tar)}));
    const fs::path runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    const std::vector<std::string> runtimeBefore = TreeOf(runtime);
    const struct {
        const char* archive;
        QStringList entries;
    } cases[] = {
        {"hostile.zip",
         {"../climb.txt", "../../runtime-climb.txt",
          QString::fromStdString((outside / "absolute.txt").string()), "fine.txt"}},
        {"links.tar", {"link", "link/through.txt", "up", "up/escaped.txt"}},
    };
    AlertAnswers alerts;
    for (const auto& c : cases) {
        // Each entry alone as the page asks for it, then all of them behind a harmless first one,
        // which the page lets through to the extraction.
        QList<QStringList> requests;
        for (const QString& entry : c.entries)
            requests << QStringList{entry};
        requests << QStringList{"fine.txt"} + c.entries;
        for (const QStringList& entries : requests) {
            SCOPED_TRACE(entries.join(", ").toStdString());
            page->ExtractiveSubFile(Q(dir / "in" / c.archive), entries);
            ASSERT_TRUE(WaitFor([&] { return !page->isExtracting(); }));
        }
    }
    EXPECT_TRUE(TreeOf(outside).empty());
    const fs::path folder = page->GenTmpExtractPath().toStdString();
    std::vector<std::string> added;
    for (const std::string& path : TreeOf(runtime)) {
        if (std::find(runtimeBefore.begin(), runtimeBefore.end(), path) == runtimeBefore.end() &&
            !(runtime / path).string().starts_with(folder.string()))
            added.push_back(path);
    }
    const fs::path parentName = PreviewFolder::runtimeParentName().toStdString();
    std::erase_if(added, [&](const std::string& path) {
        return fs::path(path) == parentName || fs::path(path) == parentName / folder.filename();
    });
    EXPECT_TRUE(added.empty()) << ::testing::PrintToString(added);
    EXPECT_EQ(ReadFile(folder / "fine.txt"), "fine");
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
