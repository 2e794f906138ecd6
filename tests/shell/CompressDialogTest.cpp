// The compression options dialog as a person uses it: what it proposes for the items it was
// opened with, the three choices and the folding panel, the pop-ups, the typed-path checks, the
// folder chooser and the password, and the archive that confirming writes, read back with 7zz.
// Also the to-where request of the file manager that opens it.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "CompressTestSupport.h"
#include "ConcealableView.h"
#include "CreateCompressDialog.h"
#include "CreateCompressView.h"
#include "GroupContainer.h"
#include "OCUtil.h"
#include "PathField.h"
#include "ProgressDialog.h"
#include "PropertyList.h"
#include "QtPrinters.h"
#include "ShellTest.h"

namespace qorvex::test {
namespace {

// Pop-up titles when the selection is one folder or several items, as the proposal cases below
// show.
const QStringList kShortFormats{"zip", "7z", "tar", "wim"};
// Pop-up titles for a single file: the short list with bz2, gzip and xz added, in this order.
const QStringList kAllFormats{"zip", "7z", "bz2", "gzip", "tar", "wim", "xz"};

// Collects the item texts in row order, so a whole pop-up compares with one EXPECT_EQ.
QStringList TitlesOf(const QComboBox* popUp) {
    QStringList titles;
    for (int i = 0; i < popUp->count(); ++i)
        titles << popUp->itemText(i);
    return titles;
}

// Level(i) and Volume(i) give the title at row i of the level and volume pop-ups, so cases pick
// rows by index rather than by a wording that could change.
QString Level(int index) {
    return OCUtil::compressType().at(index);
}

QString Volume(int index) {
    return OCUtil::compressSubSection().at(index);
}

class CompressDialogTest : public ShellTest {
protected:
    // The panel hook of a test captures that test's locals by reference, so it is reset before
    // another test can reach it.
    void TearDown() override {
        SandBoxHelper::sharedInstance().setPanelAnswer({});
        ShellTest::TearDown();
    }

    // setPath must come before showDialog, so the shown dialog already proposes its archive for
    // these items.
    CreateCompressDialog* Open(const fs::path& folder, const std::vector<fs::path>& items) {
        QStringList files;
        for (const fs::path& item : items)
            files << Q(item);
        auto* dialog = BaseWindowController::initWithDialogName<CreateCompressDialog>();
        dialog->setPath(Q(folder), files);
        dialog->showDialog();
        EXPECT_TRUE(WaitFor([dialog] { return dialog->isVisible(); }));
        return dialog;
    }

    // Confirms, and waits until the progress window has finished and the dialog is gone.
    void ConfirmAndFinish(CreateCompressView* view) {
        QTest::mouseClick(view->confirmButton(), Qt::LeftButton);
        // An empty dialogArray means no window of the delegate is left, the progress window
        // included. WaitFor gives false on a timeout, which fails the expectation rather than
        // hanging.
        EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    }

    TempDir dir;
    // Records every alert shown, so each test can check it saw exactly the ones it expected.
    AlertWatcher alerts;
};

TEST_F(CompressDialogTest, ProposesTheArchiveForWhatItWasOpenedWith) {
    WriteFile(dir / "F" / "report.docx", "report");
    WriteFile(dir / "F" / "notes.txt", "notes");
    fs::create_directories(dir / "F" / "release.2024");
    // The proposed name follows the selection. One folder is named after itself with its last dot
    // part cut (release.2024 gives release.zip). One file takes its stem. Several items take the
    // folder holding them, F.
    const struct {
        const char* name;
        fs::path folder;
        std::vector<fs::path> items;
        QStringList formats;
        fs::path proposed;
    } cases[] = {
        {"one folder",
         dir / "F",
         {dir / "F" / "release.2024"},
         kShortFormats,
         dir / "F" / "release.zip"},
        {"one file", dir / "F", {dir / "F" / "report.docx"}, kAllFormats, dir / "F" / "report.zip"},
        {"three items",
         dir / "F",
         {dir / "F" / "report.docx", dir / "F" / "notes.txt", dir / "F" / "release.2024"},
         kShortFormats,
         dir / "F" / "F.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreateCompressDialog* dialog = Open(c.folder, c.items);
        CreateCompressView* view = dialog->view();
        EXPECT_EQ(TitlesOf(view->formatPopButton()), c.formats);
        // Row 0, zip, is chosen first, and the first choice (fast) is on.
        EXPECT_EQ(view->formatPopButton()->currentIndex(), 0);
        EXPECT_EQ(view->pathLabel()->text(), Q(c.proposed));
        EXPECT_TRUE(view->checkButton1()->isChecked());
        EXPECT_TRUE(view->flodView()->isConcealed());
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(TitlesOf(view->modePopButton()), OCUtil::compressType());
        EXPECT_EQ(TitlesOf(view->sectionPopButton()), OCUtil::compressSubSection());
        // Closed between cases so each Open gets a fresh dialog.
        dialog->close();
    }
    // With report.zip taken, the proposal becomes "report 1.zip" instead of overwriting it.
    WriteFile(dir / "F" / "report.zip", "taken");
    CreateCompressDialog* dialog = Open(dir / "F", {dir / "F" / "report.docx"});
    EXPECT_EQ(dialog->view()->pathLabel()->text(), Q(dir / "F" / "report 1.zip"));
    Screenshot(dialog, QStringLiteral("compress_dialog"));
    EXPECT_TRUE(alerts.take().isEmpty());
}

// Each choice sets its preset; custom unfolds the level and volume panel and the window grows
// by exactly the panel, the others fold it again.
TEST_F(CompressDialogTest, TheChoicesSetTheirPresetsAndFoldThePanel) {
    WriteFile(dir / "a.txt", "a");
    CreateCompressView* view = Open(dir.Path(), {dir / "a.txt"})->view();
    QWidget* window = view->window();
    // The folded height is the base for checking the growth when custom unfolds.
    const int folded = window->height();
    // Moving the level and volume rows away from custom's preset shows that pressing custom puts
    // them back to level 3 and volume 0.
    view->modePopButton()->setCurrentIndex(0);
    view->sectionPopButton()->setCurrentIndex(2);

    QTest::mouseClick(view->checkButton3(), Qt::LeftButton);
    EXPECT_FALSE(view->flodView()->isConcealed());
    EXPECT_TRUE(view->modePopButton()->isVisible());
    EXPECT_EQ(window->height(), folded + view->flodView()->height());
    EXPECT_EQ(view->formatPopButton()->currentText(), "zip");
    EXPECT_EQ(view->modePopButton()->currentIndex(), 3);
    EXPECT_EQ(view->sectionPopButton()->currentIndex(), 0);
    Screenshot(window, QStringLiteral("compress_dialog_custom"));

    // The second choice switches the format to 7z, and the proposed path's suffix follows.
    QTest::mouseClick(view->checkButton2(), Qt::LeftButton);
    EXPECT_TRUE(view->flodView()->isConcealed());
    EXPECT_FALSE(view->modePopButton()->isVisible());
    EXPECT_EQ(window->height(), folded);
    EXPECT_EQ(view->formatPopButton()->currentText(), "7z");
    EXPECT_EQ(view->pathLabel()->text(), Q(dir / "a.7z"));
    EXPECT_FALSE(view->checkButton1()->isChecked());
    EXPECT_TRUE(view->checkButton2()->isChecked());
    EXPECT_FALSE(view->checkButton3()->isChecked());

    QTest::mouseClick(view->checkButton2(), Qt::LeftButton);
    EXPECT_TRUE(view->checkButton2()->isChecked()) << "clicking the choice that is on keeps it";

    QTest::mouseClick(view->checkButton1(), Qt::LeftButton);
    EXPECT_EQ(view->pathLabel()->text(), Q(dir / "a.zip"));
    EXPECT_TRUE(view->checkButton1()->isChecked());
    EXPECT_FALSE(view->checkButton2()->isChecked());

    // A pop-up only changes the path: the choice stays.
    view->formatPopButton()->setCurrentIndex(view->formatPopButton()->findText("tar"));
    // setCurrentIndex does not emit activated, so the test emits it the way a person's choice
    // would.
    emit view->formatPopButton()->activated(view->formatPopButton()->currentIndex());
    EXPECT_EQ(view->pathLabel()->text(), Q(dir / "a.tar"));
    EXPECT_TRUE(view->checkButton1()->isChecked());
}

// A refused path is named in the alert and the field shows the proposal again; an accepted one
// stays as typed, in a folder that need not exist yet, whatever the pop-up shows.
TEST_F(CompressDialogTest, ATypedPathIsCheckedWhenTheEditEnds) {
    WriteFile(dir / "a.txt", "a");
    CreateCompressView* view = Open(dir.Path(), {dir / "a.txt"})->view();
    alerts.screenshot = QStringLiteral("compress_dialog_refused_path");
    // Each typed text is entered and the edit ended. An accepted text stays as typed and leaves
    // the pop-up at zip even if its suffix names another format. A refused one raises one alert
    // naming the text.
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(c.name);
        const QString text = TypedText(dir, c.typed);
        TypePath(view->pathLabel(), text);
        const QList<SeenAlert> seen = alerts.take();
        if (c.accepted) {
            EXPECT_TRUE(seen.isEmpty());
            EXPECT_EQ(view->pathLabel()->text(), text);
            EXPECT_EQ(view->formatPopButton()->currentText(), "zip");
            continue;
        }
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].text, Tr("CompressOptions", c.message));
        EXPECT_EQ(seen[0].detail, text);
        EXPECT_EQ(view->pathLabel()->text(), Q(dir / "a.zip"));
        // After a refusal, the expected archive folder is again the folder the dialog was opened
        // with.
        EXPECT_EQ(view->expectArchiveFilePath(), Q(dir.Path()));
    }
}

TEST_F(CompressDialogTest, TheFolderChooserMovesTheArchive) {
    WriteFile(dir / "a.txt", "a");
    fs::create_directories(dir / "elsewhere");
    CreateCompressView* view = Open(dir.Path(), {dir / "a.txt"})->view();
    // The hook returns this variable by reference, so changing it changes the next answer. nullopt
    // answers the way a cancelled chooser does.
    std::optional<QList<QUrl>> answer = QList<QUrl>{QUrl::fromLocalFile(Q(dir / "elsewhere"))};
    QList<SandBoxHelper::PanelRequest> asked;
    SandBoxHelper::sharedInstance().setPanelAnswer([&](const SandBoxHelper::PanelRequest& r) {
        asked << r;
        return answer;
    });
    QTest::mouseClick(view->openDirectory(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    // The chooser must ask for folders only, with no start folder given.
    EXPECT_FALSE(asked[0].canChooseFiles);
    EXPECT_TRUE(asked[0].start.isEmpty());
    EXPECT_EQ(view->pathLabel()->text(), Q(dir / "elsewhere" / "a.zip"));
    answer = std::nullopt;
    QTest::mouseClick(view->openDirectory(), Qt::LeftButton);
    // A cancelled chooser leaves the path exactly as it was.
    EXPECT_EQ(view->pathLabel()->text(), Q(dir / "elsewhere" / "a.zip"));
}

// choose sets the dialog up; archive and volumes are relative to the work folder's F; type must be
// among the Type values 7zz lists.
struct ConfirmCase {
    const char* name;
    std::function<void(CreateCompressView&, const TempDir&)> choose;
    const char* archive;
    const char* type;
    // The method of the text file's entry holds this; empty: the format has no methods.
    const char* method;
    const char* password;
    std::vector<const char*> volumes;
    // ... and not this.
    const char* notMethod = "-";
};

// Picks a row by its title and emits activated, as a click would.
void Pick(QComboBox* popUp, const QString& title) {
    popUp->setCurrentIndex(popUp->findText(title));
    emit popUp->activated(popUp->currentIndex());
}

// Custom is pressed first because pressing it resets the level and volume pop-ups to its preset.
// The picks come after that reset.
void Custom(CreateCompressView& view, const char* format, int level, int volume) {
    QTest::mouseClick(view.checkButton3(), Qt::LeftButton);
    Pick(view.formatPopButton(), QString::fromLatin1(format));
    Pick(view.modePopButton(), Level(level));
    Pick(view.sectionPopButton(), Volume(volume));
}

// The fast case changes nothing: zip with Deflate is what the dialog starts with.
const ConfirmCase kConfirms[] = {
    {"fast", [](CreateCompressView&, const TempDir&) {}, "F.zip", "zip", "Deflate", "", {}},
    {"smallest",
     [](CreateCompressView& v, const TempDir&) {
         // Smallest must write LZMA2 with a dictionary other than exactly LZMA2:18, which the
         // custom fastest level gives (see notMethod).
         QTest::mouseClick(v.checkButton2(), Qt::LeftButton);
     },
     "F.7z",
     "7z",
     "LZMA2:",
     "",
     {},
     "LZMA2:18"},
    {"store only in zip",
     [](CreateCompressView& v, const TempDir&) { Custom(v, "zip", 0, 0); },
     "F.zip",
     "zip",
     "Store",
     "",
     {}},
    {"store only in 7z",
     [](CreateCompressView& v, const TempDir&) { Custom(v, "7z", 0, 0); },
     "F.7z",
     "7z",
     "Copy",
     "",
     {}},
    {"custom fastest 7z",
     [](CreateCompressView& v, const TempDir&) { Custom(v, "7z", 1, 0); },
     "F.7z",
     "7z",
     "LZMA2:18",
     "",
     {}},
    {"custom tar",
     [](CreateCompressView& v, const TempDir&) { Custom(v, "tar", 3, 0); },
     "F.tar",
     "tar",
     "",
     "",
     {}},
    {"volumes of 512 KB",
     [](CreateCompressView& v, const TempDir&) { Custom(v, "7z", 0, 1); },
     "F.7z.001",
     "7z",
     "Copy",
     "",
     {"F.7z.001", "F.7z.002", "F.7z.003", "F.7z.004", "F.7z.005", "F.7z.006"}},
    {"password",
     [](CreateCompressView& v, const TempDir&) {
         SetPasswordWith(v.passwordButton(), QStringLiteral("s3cret"));
         EXPECT_TRUE(v.hasPassword());
     },
     "F.zip",
     "zip",
     "ZipCrypto",
     "s3cret",
     {}},
    {"typed .7z in a folder not made yet, zip shown, fast",
     [](CreateCompressView& v, const TempDir& d) {
         // The typed .7z decides the format even though the pop-up still shows zip, and the
         // missing folder "new" is made on confirming.
         TypePath(v.pathLabel(), Q(d / "F" / "new" / "typed.7z"));
         EXPECT_EQ(v.formatPopButton()->currentText(), "zip");
     },
     "new/typed.7z",
     "7z",
     "LZMA2:18",
     "",
     {}},
};

// Confirming starts the operation of the choice in a progress window, which writes the archive
// (read back here with 7zz) and opens its folder; the dialog closes itself.
TEST_F(CompressDialogTest, ConfirmingWritesTheArchiveTheOptionsDescribe) {
    for (const ConfirmCase& c : kConfirms) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps each archive and its volumes apart from the previous
        // case's.
        TempDir work;
        // Random bytes do not shrink, so the stored size, and with it the six 512 KB volumes of
        // the volume case, does not depend on the method.
        WriteFile(work / "F" / "big.bin", RandomBytes(3000000, 7));
        std::string text;
        // Seventeen line variants repeated 2000 times, a text that any real method shrinks, unlike
        // the stored one.
        for (int i = 0; i < 2000; ++i)
            text += "line " + std::to_string(i % 17) + " of a text that compresses well\n";
        WriteFile(work / "F" / "text.txt", text);
        CreateCompressDialog* dialog =
            Open(work / "F", {work / "F" / "big.bin", work / "F" / "text.txt"});
        // The dialog may delete itself once confirmed; the QPointer then reads null instead of
        // dangling.
        QPointer<CreateCompressDialog> guard(dialog);
        c.choose(*dialog->view(), work);
        // Counted before confirming, so the check at the end sees exactly one more opened folder.
        const int opened = OpenedFolders().size();
        ConfirmAndFinish(dialog->view());
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
        EXPECT_TRUE(alerts.take().isEmpty());
        const fs::path archive = work / "F" / c.archive;
        ASSERT_TRUE(fs::exists(archive)) << TreeOf(work.Path()).size();
        const std::string listing =
            Listing(archive, *c.password ? std::string(c.password) : std::string("none"));
        const std::vector<std::string> types = ValuesOf(listing, "Type");
        // A set of volumes is listed as a split archive holding the real one.
        EXPECT_NE(std::find(types.begin(), types.end(), c.type), types.end()) << listing;
        // The first Type is Split exactly when the case expects volumes.
        EXPECT_EQ(types.front() == "Split", !c.volumes.empty());
        const std::string method = EntryValue(listing, "text.txt", "Method");
        // A substring search: "LZMA2:" matches any dictionary, and tar's empty method matches any
        // value, since find of an empty string returns 0.
        EXPECT_NE(method.find(c.method), std::string::npos) << method;
        // Compared whole, so the default "-" excludes only an entry listed with that exact method.
        EXPECT_NE(method, c.notMethod);
        if (*c.password) {
            // The archive must test clean with its password and fail with a wrong one, so the
            // entries really are encrypted.
            EXPECT_EQ(Run7zz({"t", "-p" + std::string(c.password), archive.string()}), 0);
            EXPECT_NE(Run7zz({"t", "-pwrong", archive.string()}), 0);
        } else {
            EXPECT_EQ(Run7zz({"t", archive.string()}), 0);
        }
        for (const char* volume : c.volumes)
            EXPECT_TRUE(fs::exists(work / "F" / volume)) << volume;
        // Finishing opens the folder holding the archive, for a typed path inside the new
        // subfolder as well.
        EXPECT_TRUE(WaitFor([&] { return OpenedFolders().size() == opened + 1; }));
        EXPECT_EQ(OpenedFolders().constLast(), Q(archive.parent_path()));
    }
}

// The pop-ups' words are only shown: reworded, two levels alike and the volume without its size
// in its label, the rows the user picks write the same archive as with the shipped words.
TEST_F(CompressDialogTest, OtherWordsInThePopUpsWriteTheSameArchive) {
    // The callback is given whether the reworded titles are in place. It writes its archive in a
    // folder of its own and returns the first volume's path; text.txt is the entry named for the
    // comparison.
    ExpectTheWordsChangeNothing(
        [&](bool reworded) {
            const fs::path folder = dir / (reworded ? "reworded" : "shipped") / "F";
            WriteFile(folder / "big.bin", RandomBytes(1500000, 7));
            WriteFile(folder / "text.txt", std::string(50000, 't'));
            CreateCompressView& view =
                *Open(folder, {folder / "big.bin", folder / "text.txt"})->view();
            PickFastestInHalfMegabytes(view.checkButton3(), view.formatPopButton(),
                                       view.modePopButton(), view.sectionPopButton());
            // "Quick" shows only with the reworded titles, proving the rewording was in effect for
            // that run.
            EXPECT_EQ(view.modePopButton()->currentText() == "Quick", reworded);
            ConfirmAndFinish(&view);
            EXPECT_TRUE(alerts.take().isEmpty());
            return folder / "F.7z.001";
        },
        "text.txt");
}

TEST_F(CompressDialogTest, AnArchiveAlreadyThereIsAskedAboutFirst) {
    // Kept outside the callbacks so the cancel callback can reach the dialog. A QPointer is used
    // because the dialog may already be gone.
    QPointer<CreateCompressDialog> dialog;
    ExpectExistingArchiveAnswers(
        dir.Path(),
        [&](const fs::path& item, const fs::path& archive) -> QAbstractButton* {
            dialog = Open(item.parent_path(), {item});
            TypePath(dialog->view()->pathLabel(), Q(archive));
            return dialog->view()->confirmButton();
        },
        [&] {
            // A cancel leaves the dialog open to choose again.
            if (dialog && dialog->isVisible()) {
                // After a cancel no progress window may have started.
                EXPECT_TRUE(VisibleWindows<ProgressDialog>().isEmpty());
                dialog->close();
            }
            EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
        },
        "compress_dialog_existing_archive");
    EXPECT_TRUE(alerts.take().isEmpty());
}

// Nobody, root included, can write below a file: the alert says so and the dialog stays.
TEST_F(CompressDialogTest, WithoutAccessNothingStartsAndTheDialogStays) {
    WriteFile(dir / "a.txt", "a");
    // A file named plain makes any path below it impossible to write, for every user.
    WriteFile(dir / "plain", "a file, not a folder");
    CreateCompressDialog* dialog = Open(dir.Path(), {dir / "a.txt"});
    TypePath(dialog->view()->pathLabel(), Q(dir / "plain" / "a.zip"));
    ASSERT_TRUE(alerts.take().isEmpty()) << "an existing ancestor makes the path valid";
    alerts.screenshot = QStringLiteral("compress_dialog_no_access");
    QTest::mouseClick(dialog->view()->confirmButton(), Qt::LeftButton);
    const QList<SeenAlert> seen = alerts.take();
    ASSERT_EQ(seen.size(), 1);
    // The alert names the nearest ancestor, the file plain, not the archive.
    EXPECT_EQ(seen[0].text, Tr("AccessRefusal", "无法写入文件夹“%1”").arg(Q(dir / "plain")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(VisibleWindows<ProgressDialog>().isEmpty());
    // The dialog stays listed with the delegate, ready for another path.
    EXPECT_EQ(delegate.dialogArray().size(), 1);
}

// Tab visits every control top to bottom; Return confirms, but first only ends an edit of the
// path; Escape closes.
TEST_F(CompressDialogTest, TheKeyboardReachesEveryControl) {
    WriteFile(dir / "a.txt", "a");
    CreateCompressDialog* dialog = Open(dir.Path(), {dir / "a.txt"});
    CreateCompressView* view = dialog->view();
    // Custom is pressed first so the level and volume pop-ups are visible and belong to the tab
    // chain.
    QTest::mouseClick(view->checkButton3(), Qt::LeftButton);
    // Focus and key events reach a dialog only when it is the active window.
    QApplication::setActiveWindow(dialog);
    view->pathLabel()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited;
    // Ten presses record the ten controls of the expected list in the order Tab visits them.
    for (int i = 0; i < 10; ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QList<QWidget*> expected{view->pathLabel(),        view->openDirectory(),
                                   view->checkButton1(),     view->checkButton2(),
                                   view->checkButton3(),     view->formatPopButton(),
                                   view->passwordButton(),   view->modePopButton(),
                                   view->sectionPopButton(), view->confirmButton()};
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(view->confirmButton()->isDefault());

    view->pathLabel()->setFocus();
    view->pathLabel()->selectAll();
    // A .rar path is one the check refuses, as the single alert shows.
    QTest::keyClicks(view->pathLabel(), Q(dir / "a.rar"));
    // With the path being edited, Return ends the edit and runs the check; it does not confirm.
    QTest::keyClick(view->pathLabel(), Qt::Key_Return);
    EXPECT_EQ(alerts.take().size(), 1);
    EXPECT_TRUE(VisibleWindows<ProgressDialog>().isEmpty()) << "the refused path started nothing";
    EXPECT_TRUE(dialog->isVisible());

    // Escape from the path field closes the dialog and with it the delegate's last window.
    QTest::keyClick(view->pathLabel(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
}

TEST_F(CompressDialogTest, ReturnConfirms) {
    WriteFile(dir / "a.txt", "a");
    CreateCompressDialog* dialog = Open(dir.Path(), {dir / "a.txt"});
    QApplication::setActiveWindow(dialog);
    // Return on a choice button reaches the default confirm button, which writes the proposed
    // a.zip.
    QTest::keyClick(dialog->view()->checkButton1(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    EXPECT_TRUE(fs::exists(dir / "a.zip"));
}

// A focused button answers Return itself; the dialog's default confirms only from elsewhere.
TEST_F(CompressDialogTest, AFocusedButtonAnswersReturnItself) {
    WriteFile(dir / "a.txt", "a");
    CreateCompressDialog* dialog = Open(dir.Path(), {dir / "a.txt"});
    CreateCompressView* view = dialog->view();
    // Return on each listed button triggers that button and not the confirm.
    ExpectButtonsAnswerReturn(
        dialog,
        {{"change the folder", [view] { return view->openDirectory(); }, false},
         {"password", [view] { return view->passwordButton(); }, true}},
        alerts);
    // No archive was written, because confirm never ran.
    EXPECT_FALSE(fs::exists(dir / "a.zip"));
    EXPECT_TRUE(view->confirmButton()->isDefault()) << "the default again once the button is left";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
}

TEST_F(CompressDialogTest, ThePasswordButtonSaysWhetherAPasswordIsSet) {
    WriteFile(dir / "a.txt", "a");
    CreateCompressDialog* dialog = Open(dir.Path(), {dir / "a.txt"});
    CreateCompressView* view = dialog->view();
    ExpectPasswordButtonFollows(view->passwordButton(), [view] { return view->hasPassword(); });
    Screenshot(dialog, "compress_dialog_password_set");
    ConfirmAndFinish(view);
    // The helper leaves the password pw2 set, and the written entry is listed as encrypted.
    EXPECT_EQ(EntryValue(Listing(dir / "a.zip", "pw2"), "a.txt", "Encrypted"), "+");
}

// The password prompt offers to hide the names only for 7z, ticked to begin with: such an archive
// cannot even be listed without its password. Unticked, or in another format, the names stay
// readable.
TEST_F(CompressDialogTest, ThePromptHidesTheNamesOf7zArchivesOnly) {
    const struct {
        const char* name;
        std::function<void(CreateCompressView&)> choose;
        bool offered;
        bool untick;
        const char* archive;
        bool listsWithoutPassword;
    } cases[] = {
        {"fast zip", [](CreateCompressView&) {}, false, false, "secret-name.zip", true},
        {"smallest 7z",
         [](CreateCompressView& v) { QTest::mouseClick(v.checkButton2(), Qt::LeftButton); }, true,
         false, "secret-name.7z", false},
        {"custom 7z, unticked", [](CreateCompressView& v) { Custom(v, "7z", 3, 0); }, true, true,
         "secret-name.7z", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        WriteFile(work / "F" / "secret-name.txt", "secret");
        CreateCompressDialog* dialog = Open(work / "F", {work / "F" / "secret-name.txt"});
        c.choose(*dialog->view());
        // Both flags are overwritten by the prompt handler below.
        bool shown = !c.offered;
        bool ticked = false;
        // Queued before the click because the click does not return until the prompt is closed.
        // The timer fires while the prompt is waiting for input.
        QTimer::singleShot(0, [&] {
            PasswordDialog* prompt = WaitForWindow<PasswordDialog>();
            ASSERT_TRUE(prompt);
            QCheckBox* box = prompt->view()->encryptNamesBox();
            shown = box->isVisible();
            ticked = box->isChecked();
            EXPECT_EQ(box->text(), Tr("PasswordView", "加密文件名"));
            if (c.offered)
                Screenshot(prompt, "password_prompt_encrypt_names");
            if (c.untick) {
                box->setFocus();
                // Space unticks the box from the keyboard, as a person would.
                QTest::keyClick(box, Qt::Key_Space);
                EXPECT_FALSE(box->isChecked());
            }
            prompt->view()->password1()->setText(QStringLiteral("pw"));
            prompt->view()->password2()->setText(QStringLiteral("pw"));
            QTest::mouseClick(prompt->view()->confirmButton(), Qt::LeftButton);
        });
        QTest::mouseClick(dialog->view()->passwordButton(), Qt::LeftButton);
        EXPECT_EQ(shown, c.offered);
        if (c.offered) {
            EXPECT_TRUE(ticked) << "ticked to begin with";
        }
        ConfirmAndFinish(dialog->view());
        const fs::path archive = work / "F" / c.archive;
        ASSERT_TRUE(fs::exists(archive));
        // Listing without a password succeeds only when the names were not hidden.
        EXPECT_EQ(Run7zz({"l", archive.string()}) == 0, c.listsWithoutPassword);
        // Every case must still test clean with the password pw.
        EXPECT_EQ(Run7zz({"t", "-ppw", archive.string()}), 0);
    }
}

// Writes the hand-off file holding the folder and the items, under the keys outPath and files.
void WriteHandOff(const fs::path& outPath, const std::vector<fs::path>& files) {
    QStringList paths;
    for (const fs::path& file : files)
        paths << Q(file);
    ASSERT_TRUE(
        platform::PropertyList::write(platform::GroupContainer::filePath("SharedData.plist"),
                                      QVariantMap{{"outPath", Q(outPath)}, {"files", paths}}));
}

// Any host but "Here", or none, opens the options dialog with the hand-off's folder and items.
TEST_F(CompressDialogTest, ACompressToWhereRequestOpensTheDialog) {
    WriteFile(dir / "F" / "a.txt", "a");
    WriteFile(dir / "F" / "b.txt", "b");
    WriteHandOff(dir / "F", {dir / "F" / "a.txt", dir / "F" / "b.txt"});
    // No host, and two hosts other than the exact word "Here", each open the dialog instead of
    // compressing at once.
    for (const char* url : {"QorCompress://", "QorCompress://here", "QorCompress://Where"}) {
        SCOPED_TRACE(url);
        delegate.openURLs({QString::fromLatin1(url)});
        // The delegate records that it was started by a URL.
        EXPECT_TRUE(delegate.isStartFromURL());
        CreateCompressDialog* dialog = WaitForWindow<CreateCompressDialog>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->view()->files(),
                  QStringList({Q(dir / "F" / "a.txt"), Q(dir / "F" / "b.txt")}));
        // Two items give a proposal named after their folder, F.zip.
        EXPECT_EQ(dialog->view()->pathLabel()->text(), Q(dir / "F" / "F.zip"));
        // Nothing may start before the person confirms.
        EXPECT_TRUE(VisibleWindows<ProgressDialog>().isEmpty());
        dialog->close();
        EXPECT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    }
}

} // namespace
} // namespace qorvex::test

// All shell tests in this binary run through RunShellTests, which gets the command line unchanged.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
