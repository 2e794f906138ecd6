// Twenty extraction windows at once, every one stopping at a question (an overwrite or a
// password), answered in a shuffled order while the others wait: all of them finish, each with
// the outcome of its own answer. Extract-here never writes into a folder that is there, so the
// overwrite questions come from entries the user sends into their own filled folders through
// the options dialog.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <random>

#include "CreateDecompressDialog.h"
#include "CreateDecompressView.h"
#include "ElidedLabel.h"
#include "GroupContainer.h"
#include "PasswordExtractDialog.h"
#include "PasswordExtractView.h"
#include "ProgressDialog.h"
#include "PropertyList.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Half the windows stop at an overwrite question and half at a password prompt.
constexpr int kWindows = 20;

// Even indices are zips whose target folder already holds an old f.txt. Odd indices are 7z
// archives encrypted with the password "p" plus their name, for example "pn3" for n3.
TEST_F(ShellTest, TwentyWindowsWithQuestionsAllFinish) {
    TempDir dir;
    const fs::path out = dir / "out";
    QStringList archives;
    std::vector<std::string> filled;
    for (int i = 0; i < kWindows; ++i) {
        const std::string name = "n" + std::to_string(i);
        WriteFile(dir / "src" / name / "f.txt", "new " + name);
        if (i % 2 == 0) {
            WriteFile(dir / (name + ".zip"), MakeZip({{"f.txt", "new " + name}}));
            WriteFile(out / name / "f.txt", "old");
            filled.push_back(name);
        } else {
            // 7z's -p switch takes the password directly after it, so "-pp" + name sets the
            // password "p" + name.
            ASSERT_EQ(Run7zz({"a", "-pp" + name, (dir / (name + ".7z")).string(),
                              (dir / "src" / name / "f.txt").string()}),
                      0);
            archives << Q(dir / (name + ".7z"));
        }
    }
    ASSERT_TRUE(
        platform::PropertyList::write(platform::GroupContainer::filePath("SharedData.plist"),
                                      QVariantMap{{"outPath", Q(out)}, {"files", archives}}));
    delegate.openURLs({"QorDecompress://Here"});
    // Each even zip goes through the options dialog with its target set to its own filled folder
    // out/nX, which is what raises the overwrite question.
    for (const std::string& name : filled) {
        auto* options = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
        options->setPath(Q(out), Q(dir / (name + ".zip")), {"f.txt"});
        options->view()->pathLabel()->setText(Q(out / name));
        options->view()->confirmButtonClicked();
    }
    // All 20 windows must be registered before any question is answered.
    ASSERT_TRUE(WaitFor([&] { return delegate.dialogArray().size() == kWindows; }));

    const char* buttons[] = {"自动重命名", "全部替换", "全部跳过", "取消"};
    // A fixed seed makes the shuffle and the button choices the same on every run.
    std::mt19937 random(20);
    std::map<std::string, std::string> pressed;
    int answered = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Whatever questions are on screen, answered in a shuffled order.
            QList<QWidget*> questions;
            for (ProgressDialog* dialog : VisibleWindows<ProgressDialog>()) {
                if (auto* alert = dialog->findChild<QMessageBox*>("overwriteAlert"))
                    questions << alert;
            }
            for (PasswordExtractDialog* prompt : VisibleWindows<PasswordExtractDialog>())
                questions << prompt;
            std::shuffle(questions.begin(), questions.end(), random);
            // A question collected earlier in this pass may already be gone, so hidden ones are
            // skipped rather than answered twice.
            for (QWidget* question : questions) {
                if (!question->isVisible())
                    continue;
                if (auto* alert = qobject_cast<QMessageBox*>(question)) {
                    const std::string button = buttons[random() % 4];
                    // The informative text is the conflicting file's path, so its parent folder's
                    // name is the window's name: ".../out/n4/f.txt" gives "n4".
                    const std::string folder =
                        fs::path(alert->informativeText().toStdString()).parent_path().filename();
                    pressed[folder] = button;
                    QTest::mouseClick(ButtonWithText(alert, Tr("ProgressDialog", button.c_str())),
                                      Qt::LeftButton);
                } else if (auto* prompt = qobject_cast<PasswordExtractDialog*>(question)) {
                    static const QRegularExpression archive(QStringLiteral("n[0-9]+"));
                    // The prompt names its archive, and the password is derived from the matched
                    // name in the same way it was set above.
                    const QString name =
                        archive.match(prompt->view()->fileName()->text()).captured();
                    QTest::keyClicks(prompt->view()->passwordField(), "p" + name);
                    QTest::mouseClick(prompt->view()->confirmButton(), Qt::LeftButton);
                }
                ++answered;
            }
            // The lambda is polled until no dialog remains, for at most 120000 ms, answering
            // whatever has appeared since the last poll.
            return delegate.dialogArray().isEmpty();
        },
        120000));
    // Exactly one answer per window: no question was skipped and none was answered twice.
    EXPECT_EQ(answered, kWindows);
    for (int i = 0; i < kWindows; ++i) {
        const std::string name = "n" + std::to_string(i);
        SCOPED_TRACE(name);
        if (i % 2 == 1) {
            EXPECT_EQ(ReadFile(out / name / "f.txt"), "new " + name);
            continue;
        }
        const std::string& button = pressed[name];
        // Only "全部替换" writes the new text. "自动重命名" keeps the old file and adds a second one, while
        // skip and cancel leave the folder with its single old file.
        EXPECT_EQ(ReadFile(out / name / "f.txt"), button == "全部替换" ? "new " + name : "old");
        EXPECT_EQ(TreeOf(out / name).size(), button == "自动重命名" ? 2u : 1u);
    }
    // The opener runs detached and may write a moment after its window has gone.
    EXPECT_TRUE(WaitFor([] { return OpenedFolders().size() >= kWindows; }, 10000));
    // Both lists are sorted because windows finish in any order.
    QStringList opened = OpenedFolders();
    opened.sort();
    QStringList folders;
    for (int i = 0; i < kWindows; ++i)
        folders << Q(out / ("n" + std::to_string(i)));
    folders.sort();
    EXPECT_EQ(opened, folders);
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
