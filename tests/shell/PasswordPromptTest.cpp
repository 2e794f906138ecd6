// The two password prompts as modal runs: what the completion receives for each way out, the
// eye buttons, the two-entry check, the archive name in the question, the keyboard and the
// names a screen reader says; and the application's alert.
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ElidedLabel.h"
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
    // The guard turns null once the prompt is deleted, so the queued user actions and the final
    // wait can tell whether it still exists; the wait at the end counts on the prompt deleting
    // itself after it closes.
    QPointer<Prompt> guard(prompt);
    // The timer is queued before showDialog starts its modal run and fires inside that run, so the
    // user's actions happen while the prompt is shown; code placed after showDialog would only run
    // once the prompt had already finished.
    QTimer::singleShot(0, [guard, user] {
        // ASSERT_TRUE here only leaves the lambda, so if the prompt never appears the user's
        // actions are skipped and the test itself goes on.
        ASSERT_TRUE(WaitFor([&] { return guard && guard->isVisible(); }));
        user(*guard);
    });
    int calls = 0;
    // The placeholder makes a completion that was never called show up as a mismatch in the
    // caller's comparison, not as an empty password.
    QString received = QStringLiteral("(never called)");
    // The counters are captured by reference, and the checks right below expect the completion to
    // have run once by the time showDialog returns.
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
    // Focus goes to the field first, so later Tab and Return sent to the focus widget start from
    // the field that was typed into.
    field->setFocus();
    for (QChar c : text) {
        // Characters below 0x80 go through key clicks and the rest are inserted directly; for
        // example, "p@ss 密码" becomes five key clicks followed by two insertions.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            field->insert(c);
    }
}

// Each case runs a fresh set-password prompt and compares what its completion received; an empty
// string stands for cancelling, and so does leaving with both fields empty.
TEST_F(ShellTest, SettingAPasswordTakesTwoEqualEntries) {
    const struct {
        const char* name;
        std::function<void(PasswordDialog&)> user;
        QString expected;
    } cases[] = {
        {"both empty", [](PasswordDialog& d) { d.view()->confirmButton()->click(); }, ""},
        {"equal entries",
         [](PasswordDialog& d) {
             // The entry mixes ASCII, a space and Chinese, so both branches of Type are exercised
             // in both fields.
             Type(d.view()->password1(), "p@ss 密码");
             Type(d.view()->password2(), "p@ss 密码");
             Screenshot(&d, "prompt_set_password");
             QTest::mouseClick(d.view()->confirmButton(), Qt::LeftButton);
         },
         "p@ss 密码"},
        {"edited while shown",
         [](PasswordDialog& d) {
             // The eye button swaps the masked field for a plain one that takes over its text and
             // focus; the edits made there count: "abc", then Backspace gives "ab", then "Z" gives
             // "abZ", which matches the second entry.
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
             // Text typed while the second field is shown, "xy", must be carried back to the
             // masked field when the eye is pressed again.
             QTest::mouseClick(v.passwrod2Button(), Qt::LeftButton);
             Type(v.password2visible(), "xy");
             QTest::mouseClick(v.passwrod2Button(), Qt::LeftButton);
             EXPECT_TRUE(v.password2()->isVisible());
             EXPECT_FALSE(v.password2visible()->isVisible());
             EXPECT_EQ(v.password2()->text(), "xy");
             Type(v.password1(), "xy");
             // Passing a button that is not an eye button to the slot leaves the fields as they
             // are.
             v.passwordButtonClicked(v.confirmButton()); // not an eye button: nothing
             EXPECT_TRUE(v.password1()->isVisible());
             v.confirmButton()->click();
         },
         "xy"},
        {"different, then corrected",
         [](PasswordDialog& d) {
             // Entries "abc" and "abd" differ, so confirming raises an alert instead of calling
             // the completion; the completion is called once only, when the corrected entry makes
             // the pair equal.
             Type(d.view()->password1(), "abc");
             Type(d.view()->password2(), "abd");
             d.view()->confirmButton()->click();
             QorAlert* alert = WaitForWindow<QorAlert>();
             ASSERT_TRUE(alert);
             EXPECT_EQ(alert->text(), Tr("PasswordView", "密码不一致"));
             EXPECT_TRUE(d.isVisible()) << "the prompt stays with both entries";
             EXPECT_EQ(d.view()->password1()->text(), "abc");
             Screenshot(alert, "alert_password_mismatch");
             ButtonWithText(alert, Tr("QorAlert", "确定"))->click();
             // Type appends, so the field is cleared before the second entry is typed again.
             d.view()->password2()->clear();
             Type(d.view()->password2(), "abc");
             d.view()->confirmButton()->click();
         },
         "abc"},
        {"closed",
         [](PasswordDialog& d) {
             // Closing the window cancels, even when the two entries match.
             Type(d.view()->password1(), "typed");
             Type(d.view()->password2(), "typed");
             d.close();
         },
         ""},
        {"enter on the eye button confirms",
         [](PasswordDialog& d) {
             Type(d.view()->password1(), "typed");
             Type(d.view()->password2(), "typed");
             // With the eye button focused, Return must confirm the prompt rather than toggle the
             // field.
             d.view()->passwrod2Button()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(d.view()->passwrod2Button(), Qt::Key_Return);
         },
         "typed"},
        {"typed, Tab, typed again, Enter",
         [](PasswordDialog& d) {
             // Tab moves from the first field to the second, which is where the next typing goes;
             // Return then confirms with two equal entries.
             Type(d.view()->password1(), "typed");
             QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
             QTest::keyClicks(d.focusWidget(), "typed");
             QTest::keyClick(d.focusWidget(), Qt::Key_Return);
         },
         "typed"},
        {"escape",
         [](PasswordDialog& d) {
             Type(d.view()->password1(), "typed");
             Type(d.view()->password2(), "typed");
             // Escape cancels even with matching entries, so the completion gets an empty string.
             QTest::keyClick(d.view()->password2(), Qt::Key_Escape);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // RunPrompt waits until this prompt is gone, so no two cases have a prompt open at the
        // same time.
        auto* prompt = BaseWindowController::initWithDialogName<PasswordDialog>();
        EXPECT_EQ(RunPrompt<PasswordDialog>(prompt, c.user), c.expected);
    }
}

// A confirmed prompt returns the text on screen; the shown case types "s3" into the masked field
// and "cret" into the plain one, and both parts must be there in the result, "s3cret".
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
        // The name is set before the prompt is shown so the question names the archive.
        prompt->setFileName("photos.zip");
        EXPECT_EQ(RunPrompt<PasswordExtractDialog>(prompt, c.user), c.expected);
    }
}

TEST_F(ShellTest, TheQuestionShortensANameOnlyWhenItDoesNotFit) {
    // The question's first line holds the %1 placeholder for the name, and the second line is
    // fixed.
    const QString question = Tr("PasswordExtractDialog", "压缩包“%1”设置了密码\n请输入密码继续");
    const struct {
        QString name;
        bool elided;
        const char* screenshot;
    } cases[] = {
        {"photos.zip", false, ""},
        // Longer than the prompt once kept whole.
        {"abcdefghijklmnopqr.zip", false, ""},
        {"2024-holiday-photos-backup.7z", false, "prompt_extract_password"},
        {"假期照片备份.zip", false, ""},
        {"family-" + QString(200, u'x') + "-2024.tar.gz", true, "prompt_extract_password_long"},
        {QString::fromUtf8("😀").repeated(120) + ".zip", true, ""},
    };
    // The widths are kept so the last two cases, both too long to fit, can be compared after the
    // loop.
    QList<int> widths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A QPointer lets the end of each case wait until closeDialog has deleted the prompt.
        QPointer<PasswordExtractDialog> prompt =
            BaseWindowController::initWithDialogName<PasswordExtractDialog>();
        prompt->setFileName(c.name);
        EXPECT_EQ(prompt->windowTitle(), c.name + " — Qorvex");
        prompt->showDialog();
        ASSERT_TRUE(WaitFor([&] { return prompt->isVisible(); }));
        // The short run lets layout settle so the label's elision reflects its final width.
        RunFor(20);
        ElidedLabel* label = prompt->view()->fileName();
        // wholeText keeps the full question, while text is what is drawn, shortened or not.
        EXPECT_EQ(label->wholeText(), question.arg(c.name));
        EXPECT_EQ(label->isElided(), c.elided);
        // Only the first line carries the name, so only that line is measured against the label's
        // width.
        const QString firstLine = label->text().section(u'\n', 0, 0);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(firstLine), label->contentsRect().width())
            << "what is on screen fits";
        // When the text is shortened, the tooltip gives the full name, an ellipsis (U+2026) is
        // present, and the first line still ends with the template text that follows %1, so only
        // the name is cut.
        if (c.elided) {
            EXPECT_EQ(label->toolTip(), c.name);
            EXPECT_TRUE(label->text().contains(QChar(0x2026)));
            EXPECT_TRUE(firstLine.endsWith(question.section(u'\n', 0, 0).section("%1", 1)))
                << "the sentence around the name stays whole";
            // Each emoji in the last case is a surrogate pair; cutting between its two halves
            // would leave invalid UTF-16.
            EXPECT_TRUE(label->text().isValidUtf16()) << "no character is cut in two";
            // Given room, the whole name comes back.
            label->resize(label->fontMetrics().horizontalAdvance(label->wholeText()) + 40,
                          label->height());
            // After the label is widened by 40 pixels beyond the full text, the name is shown
            // whole again and the tooltip is dropped.
            EXPECT_FALSE(label->isElided());
            EXPECT_TRUE(label->toolTip().isEmpty());
        } else {
            EXPECT_EQ(label->text(), question.arg(c.name));
            EXPECT_TRUE(label->toolTip().isEmpty());
        }
        widths << prompt->width();
        // An empty screenshot name means no screenshot, which is why only its first character is
        // tested.
        if (*c.screenshot) {
            Screenshot(prompt, c.screenshot);
        }
        prompt->closeDialog();
        ASSERT_TRUE(WaitFor([&] { return prompt.isNull(); }));
    }
    // The last two cases both overflow (200 x's and 120 emoji), so equal widths show that the
    // prompt stops growing.
    EXPECT_EQ(widths.constLast(), widths.at(widths.size() - 2))
        << "past a point a longer name no longer widens the prompt";
}

// Walks the prompt with the keyboard inside its modal run, then leaves it with Escape.
template <typename Prompt>
QString WalkThenEscape(Prompt* prompt, const std::function<void(Prompt&)>& walk) {
    // Escape is sent from wherever the walk left the focus, so the prompt is left without a
    // password.
    return RunPrompt<Prompt>(prompt, [walk](Prompt& d) {
        walk(d);
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
    });
}

// Tab from the first field reaches every control in order and comes back.
void ExpectTabOrder(QWidget& window, const QList<QWidget*>& order) {
    // Focus is expected on the first control when the walk starts; each Tab moves one step, and
    // after the last control one more Tab wraps back, so five controls take five Tabs.
    for (QWidget* control : order) {
        EXPECT_EQ(window.focusWidget(), control) << control->objectName().toStdString();
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(window.focusWidget(), order.constFirst());
}

// The eye button works from the keyboard, shows its focus, and says what it does next; the
// typing goes on in the field on screen.
void ExpectEyeButton(QWidget& window, QAbstractButton* eye, QLineEdit* plain) {
    // On each pass the name and tooltip give the action that the next press performs; two presses
    // bring the field back to masked, and a third press shows the plain field and moves focus into
    // it.
    EXPECT_TRUE(FocusIsVisible(eye));
    for (const char* action : {"显示密码", "隐藏密码"}) {
        EXPECT_EQ(AccessibleName(eye), Tr("PasswordField", action));
        EXPECT_EQ(eye->toolTip(), Tr("PasswordField", action));
        // Focus is put back on the eye before each press, because a press can move focus into the
        // field.
        eye->setFocus(Qt::TabFocusReason);
        QTest::keyClick(eye, Qt::Key_Space);
    }
    EXPECT_FALSE(plain->isVisible());
    eye->setFocus(Qt::TabFocusReason);
    QTest::keyClick(eye, Qt::Key_Space);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(window.focusWidget(), plain);
}

TEST_F(ShellTest, TheKeyboardReachesEveryControlOfThePromptsAndEachHasAName) {
    const struct {
        const char* name;
        std::function<QString()> run;
    } cases[] = {
        {"set a password",
         [] {
             return WalkThenEscape<PasswordDialog>(
                 BaseWindowController::initWithDialogName<PasswordDialog>(), [](PasswordDialog& d) {
                     PasswordView& v = *d.view();
                     // The tab order runs through both fields, then both eye buttons, then the
                     // confirm button.
                     ExpectTabOrder(d, {v.password1(), v.password2(), v.passwrod1Button(),
                                        v.passwrod2Button(), v.confirmButton()});
                     EXPECT_EQ(AccessibleName(v.password1()), Tr("PasswordView", "密码"));
                     EXPECT_EQ(AccessibleName(v.password2()), Tr("PasswordView", "确认密码"));
                     // Each label's buddy is its field; once the second field is shown in plain
                     // text, the buddy moves to the plain field.
                     EXPECT_EQ(v.password1Label()->buddy(), v.password1());
                     EXPECT_EQ(v.password2Label()->buddy(), v.password2());
                     EXPECT_TRUE(FocusIsVisible(v.confirmButton()));
                     ExpectEyeButton(d, v.passwrod2Button(), v.password2visible());
                     EXPECT_EQ(v.password2Label()->buddy(), v.password2visible());
                     EXPECT_EQ(AccessibleName(v.password2visible()),
                               Tr("PasswordView", "确认密码"));
                     // One more Tab moves focus on from the plain field before the screenshot is
                     // taken.
                     QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                     Screenshot(&d, "prompt_set_password_keyboard");
                 });
         }},
        {"extraction password",
         [] {
             // The file name is set because the question shown in the prompt contains it.
             auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
             prompt->setFileName("photos.zip");
             return WalkThenEscape<PasswordExtractDialog>(prompt, [](PasswordExtractDialog& d) {
                 PasswordExtractView& v = *d.view();
                 ExpectTabOrder(d, {v.passwordField(), v.passwrodButton(), v.confirmButton()});
                 EXPECT_EQ(AccessibleName(v.passwordField()), Tr("PasswordExtractView", "密码"));
                 EXPECT_TRUE(FocusIsVisible(v.confirmButton()));
                 ExpectEyeButton(d, v.passwrodButton(), v.passwordvisible());
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), "") << "Escape leaves the prompt without a password";
    }
}

// The one button of the alert is in the user's language, has the keyboard, and Enter or Escape
// dismisses it; the standard buttons of Qt's own boxes follow the language too.
TEST_F(ShellTest, TheAlertAndStandardButtonsSpeakTheLanguageOfTheUser) {
    // English expects Qt's English texts; any other test language expects the Chinese ones.
    const bool english = TestLanguage() == QLatin1String("en");
    const struct {
        const char* name;
        std::function<void(QorAlert&)> dismiss;
    } cases[] = {
        {"enter", [](QorAlert& a) { QTest::keyClick(&a, Qt::Key_Return); }},
        {"escape", [](QorAlert& a) { QTest::keyClick(&a, Qt::Key_Escape); }},
        {"click", [](QorAlert& a) { QTest::mouseClick(a.buttons().constFirst(), Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test goes on to find the alert while it is shown, so this call returns before the
        // alert is dismissed.
        QorAlert::alertMessage(Tr("PasswordView", "密码不一致"));
        QorAlert* alert = WaitForWindow<QorAlert>();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().constFirst()->text(), english ? "OK" : "确定");
        // The single button holds focus, so Enter acts on it directly.
        EXPECT_EQ(alert->focusWidget(), alert->buttons().constFirst()) << "the keyboard is on it";
        c.dismiss(*alert);
        // Each of Enter, Escape and a click must close the alert before the next case starts.
        EXPECT_TRUE(WaitFor([] { return VisibleWindows<QorAlert>().isEmpty(); }));
    }
    // Qt's own standard buttons take their texts from the loaded translations, mnemonic markers
    // included.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), english ? "OK" : "确定");
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), english ? "Cancel" : "取消");
    QMessageBox message(QMessageBox::Warning, "Qorvex", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(message.button(QMessageBox::Yes)->text(), english ? "&Yes" : "是(&Y)");
    EXPECT_EQ(message.button(QMessageBox::No)->text(), english ? "&No" : "否(&N)");
}

} // namespace
} // namespace qorvex::test

// All tests in this file run through the shared shell test entry point.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
