// Window tests of the application shell: a QApplication on the offscreen platform in a private
// home, the language chosen by QORVEX_TEST_LANG ("zh", the default, or "en"), screenshots of
// every window, and helpers that drive the real windows the way a user does.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>

namespace qorvex::test {

// main() of a shell test program.
int RunShellTests(int argc, char** argv);

// "zh" or "en".
QString TestLanguage();
// The text as the window shows it in the language of the run.
QString Tr(const char* context, const char* text);
QString Q(const std::filesystem::path& path);
// The private home of this test program; the folder opener writes its calls to OpenedFile().
std::filesystem::path TestHome();
std::filesystem::path OpenedFile();
// The folders the opener was asked to show, in order.
QStringList OpenedFolders();

// Runs the main loop until the condition holds; false when it never did within the limit.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 30000);
// Runs the main loop for a while.
void RunFor(int ms);

// Saves the window as build/screenshots/<name>_<language>.png. In English it also fails the
// test for any Chinese text left on the window.
void Screenshot(QWidget* window, const QString& name);

// The visible top-level windows of a type, oldest first.
template <typename Window> QList<Window*> VisibleWindows() {
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && window->isVisible())
            windows << window;
    }
    return windows;
}

// The oldest visible window of a type once one is on screen; null when none came within the
// limit of WaitFor.
template <typename Window> Window* WaitForWindow() {
    Window* window = nullptr;
    WaitFor([&] {
        const QList<Window*> windows = VisibleWindows<Window>();
        window = windows.isEmpty() ? nullptr : windows.constFirst();
        return window != nullptr;
    });
    return window;
}

// The button of the window with that text (after translation), or null.
QAbstractButton* ButtonWithText(QWidget* window, const QString& text);

// A click as the window system delivers it, to the window under the widget's centre: a window
// blocked by a modal one does not get it.
void UserClick(QWidget* widget);

// Whether the user sees which control has the keyboard: the control, in its active window, looks
// different with the focus than without it.
bool FocusIsVisible(QWidget* control);

// The name a screen reader gives the control.
QString AccessibleName(QWidget* control);

// Closes every window that is left and lets everything started finish, so that each test ends
// with nothing running (the sanitizers look for leaks at exit).
void CloseAllAndDrain();

} // namespace qorvex::test
