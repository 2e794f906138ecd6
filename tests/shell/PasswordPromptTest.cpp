// The two password prompts as modal runs: what the completion receives for each way out, the
// eye buttons, the two-entry check, and the archive name in the question.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "PasswordDialog.h"
#include "PasswordExtractDialog.h"
#include "PasswordExtractView.h"
#include "PasswordView.h"
#include "QorAlert.h"
#include "QtPrinters.h"
#include "ShellTest.h"

namespace qorvex::test {
namespace {

// Runs the prompt modally while the user's actions happen inside the modal run; returns what the
// completion received (and checks it was called exactly once).
template <typename Prompt>
QString RunPrompt(Prompt* prompt, const std::function<void(Prompt&)>& user) {
    QPointer<Prompt> guard(prompt);
    QTimer::singleShot(0, [guard, user] {
        ASSERT_TRUE(WaitFor([&] { return guard && guard->isVisible(); }));
        user(*guard);
    });
    int calls = 0;
    QString received = QStringLiteral("(never called)");
    prompt->showDialog([&](const QString& text) {
        ++calls;
        received = text;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(WaitFor([&] { return guard.isNull(); })) << "the prompt leaves the registry";
    return received;
}

// Typed key by key; characters without a key (Chinese) arrive as an input method commits them.
void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            field->insert(c);
    }
}

TEST_F(ShellTest, SettingAPasswordTakesTwoEqualEntries) {
    const struct {
        const char* name;
        std::function<void(PasswordDialog&)> user;
        QString expected;
    } cases[] = {
        {"both empty", [](PasswordDialog& d) { d.view()->confirmButton()->click(); }, ""},
        {"equal entries",
         [](PasswordDialog& d) {
             Type(d.view()->password1(), "p@ss 密码");
             Type(d.view()->password2(), "p@ss 密码");
             Screenshot(&d, "prompt_set_password");
             QTest::mouseClick(d.view()->confirmButton(), Qt::LeftButton);
         },
         "p@ss 密码"},
        {"edited while shown",
         [](PasswordDialog& d) {
             PasswordView& v = *d.view();
             Type(v.password1(), "abc");
             QTest::mouseClick(v.passwrod1Button(), Qt::LeftButton);
             EXPECT_TRUE(v.password1visible()->isVisible());
             EXPECT_FALSE(v.password1()->isVisible());
             EXPECT_EQ(v.password1visible()->text(), "abc");
             EXPECT_EQ(d.focusWidget(), v.password1visible());
             QTest::keyClick(v.password1visible(), Qt::Key_Backspace);
             QTest::keyClicks(v.password1visible(), "Z");
             Type(v.password2(), "abZ");
             Screenshot(&d, "prompt_set_password_shown");
             v.confirmButton()->click();
         },
         "abZ"},
        {"shown then hidden again",
         [](PasswordDialog& d) {
             PasswordView& v = *d.view();
             QTest::mouseClick(v.passwrod2Button(), Qt::LeftButton);
             Type(v.password2visible(), "xy");
             QTest::mouseClick(v.passwrod2Button(), Qt::LeftButton);
             EXPECT_TRUE(v.password2()->isVisible());
             EXPECT_FALSE(v.password2visible()->isVisible());
             EXPECT_EQ(v.password2()->text(), "xy");
             Type(v.password1(), "xy");
             v.passwordButtonClicked(v.confirmButton()); // not an eye button: nothing
             EXPECT_TRUE(v.password1()->isVisible());
             v.confirmButton()->click();
         },
         "xy"},
        {"different, then corrected",
         [](PasswordDialog& d) {
             Type(d.view()->password1(), "abc");
             Type(d.view()->password2(), "abd");
             d.view()->confirmButton()->click();
             QorAlert* alert = WaitForWindow<QorAlert>();
             ASSERT_TRUE(alert);
             EXPECT_EQ(alert->text(), Tr("PasswordView", "密码不一致"));
             EXPECT_TRUE(d.isVisible()) << "the prompt stays with both entries";
             EXPECT_EQ(d.view()->password1()->text(), "abc");
             Screenshot(alert, "alert_password_mismatch");
             ButtonWithText(alert, Tr("QorAlert", "OK"))->click();
             d.view()->password2()->clear();
             Type(d.view()->password2(), "abc");
             d.view()->confirmButton()->click();
         },
         "abc"},
        {"closed",
         [](PasswordDialog& d) {
             Type(d.view()->password1(), "typed");
             Type(d.view()->password2(), "typed");
             d.close();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* prompt = BaseWindowController::initWithDialogName<PasswordDialog>();
        EXPECT_EQ(RunPrompt<PasswordDialog>(prompt, c.user), c.expected);
    }
}

TEST_F(ShellTest, ExtractionPromptReturnsWhatIsOnScreenOrNothing) {
    const struct {
        const char* name;
        std::function<void(PasswordExtractDialog&)> user;
        QString expected;
    } cases[] = {
        {"confirmed",
         [](PasswordExtractDialog& d) {
             Type(d.view()->passwordField(), "s3cret");
             QTest::keyClick(d.view()->passwordField(), Qt::Key_Return);
         },
         "s3cret"},
        {"shown, then confirmed",
         [](PasswordExtractDialog& d) {
             Type(d.view()->passwordField(), "s3");
             QTest::mouseClick(d.view()->passwrodButton(), Qt::LeftButton);
             QTest::keyClicks(d.view()->passwordvisible(), "cret");
             Screenshot(&d, "prompt_extract_password_shown");
             QTest::mouseClick(d.view()->confirmButton(), Qt::LeftButton);
         },
         "s3cret"},
        {"closed with its close button",
         [](PasswordExtractDialog& d) {
             Type(d.view()->passwordField(), "typed");
             d.close();
         },
         ""},
        {"escape", [](PasswordExtractDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
        prompt->setFileName("photos.zip");
        EXPECT_EQ(RunPrompt<PasswordExtractDialog>(prompt, c.user), c.expected);
    }
}

TEST_F(ShellTest, TheQuestionShortensLongArchiveNames) {
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {"photos.zip", "photos.zip"},
        {"abcdefghijklmnopq.zip", "abcdefghijklmnopq.zip"},         // 21: whole
        {"abcdefghijklmnopqr.zip", "abcdefghi...nopqr.zip"},        // 22: shortened
        {"2024-holiday-photos-backup.7z", "2024-holi...backup.7z"}, // 29
        {"二〇二四年假期照片备份全部文件夹压缩包.zip", "二〇二四年假期照片...件夹压缩包.zip"},
        {QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"), QString::fromUtf8("😀😀😀😀😀😀😀😀😀...😀😀😀😀😀😀😀😀😀")},
    };
    auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
    for (const auto& c : cases) {
        prompt->setFileName(c.name);
        EXPECT_EQ(prompt->view()->fileName()->text(),
                  Tr("PasswordExtractDialog", "压缩包“%1”设置了密码\n请输入密码继续").arg(c.shown))
            << c.name.toStdString();
    }
    prompt->setFileName("2024-holiday-photos-backup.7z");
    prompt->showDialog();
    ASSERT_TRUE(WaitFor([&] { return prompt->isVisible(); }));
    Screenshot(prompt, "prompt_extract_password");
    prompt->closeDialog();
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
