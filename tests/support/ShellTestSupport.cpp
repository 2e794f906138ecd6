/*
 * Sets up a shell test program before its QApplication exists: a temporary home with XDG folders,
 * a desktop-sized offscreen screen, a folder opener that records its calls, a session bus address
 * that leads nowhere, and the locale and translations of the chosen language. It then runs every
 * Google Test. The home lives on RunShellTests' stack, and g_home points to it only while the
 * tests run. The other helpers drive real windows through nested event loops, so queued events,
 * timers and deferred deletions happen as they would in the application.
 */
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <sys/stat.h>

#include "KServiceSettings.h"
#include "TestSupport.h"
#include "Translations.h"

namespace qorvex::test {

namespace {

// This is set only while RunShellTests runs, and TestHome() dereferences it, so TestHome() may
// only be called from a running test.
TempDir* g_home = nullptr;

// Ideographs, Chinese punctuation and the full-width forms (the "：" of the speed and time texts).
bool isChinese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool hasChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(), isChinese);
}

// Gathers the window title, then the label texts, button captions and line-edit placeholders of
// children that are visible within the window. Hidden children are left out.
QStringList textsOn(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->placeholderText();
    }
    return texts;
}

// The stand-in for the desktop's file browser: it writes down which folder it was asked to show.
void writeOpener(const std::filesystem::path& home) {
    const std::filesystem::path opener = home / "open-folder";
    // The script appends its first argument as one line to opened.txt in the home, which lets
    // OpenedFolders() read the calls back in order.
    WriteFile(opener,
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (home / "opened.txt").string() + "\"\n");
    ::chmod(opener.c_str(), 0755);
    qputenv("QORVEX_FOLDER_OPENER", QByteArray::fromStdString(opener.string()));
}

// The offscreen platform's own screen (800 × 800) is smaller than the main window; the windows
// are tried on a common desktop's screen instead.
std::string writeScreen(const std::filesystem::path& home) {
    const std::filesystem::path config = home / "offscreen-screen.json";
    WriteFile(config, R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                          "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return config.string();
}

} // namespace

int RunShellTests(int argc, char** argv) {
    TempDir home;
    g_home = &home;
    // The runtime folder is made owner-only (0700), as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    // Everything here is set before the QApplication below is built, so Qt and the application see
    // the private folders from the start.
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((home / ".cache").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home / ".local/share").string()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    qputenv("QORVEX_GROUP_DIR", QByteArray::fromStdString((home / "group").string()));
    // A platform chosen from outside is kept. Otherwise the offscreen platform gets the screen
    // file written above.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM",
                QByteArray::fromStdString("offscreen:configfile=" + writeScreen(home.Path())));
    for (const char* folder : {"Desktop", "Documents", "Downloads", "Projects"})
        std::filesystem::create_directories(home / folder);
    // Every launch signs the device in and reports: no test may reach the user's keyring or a
    // service the user configured. A test in a keyring session of its own keeps that session.
    if (qEnvironmentVariableIsEmpty("QORVEX_TEST_ROOT"))
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                QByteArray::fromStdString("unix:path=" + (home / "no-bus").string()));
    // Variables that could point the application's services elsewhere are cleared, and an empty
    // services.conf stands in for the user's own.
    for (const char* key : KServiceSettings::kKeys)
        qunsetenv(key);
    WriteFile(home / ".config" / "qorvex" / "services.conf", "");
    writeOpener(home.Path());

    QApplication app(argc, argv);
    // Any language other than "en" runs in Chinese. For example, QORVEX_TEST_LANG=fr gives Chinese
    // texts, screenshots named _fr and no leftover-text check.
    QLocale::setDefault(
        QLocale(TestLanguage() == QLatin1String("en") ? QLocale::English : QLocale::Chinese,
                TestLanguage() == QLatin1String("en") ? QLocale::UnitedStates : QLocale::China));
    Translations::install(QLocale());
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Cleared before the home folder is removed as this function returns.
    g_home = nullptr;
    return status;
}

QString TestLanguage() {
    const QString language = qEnvironmentVariable("QORVEX_TEST_LANG");
    // An unset or empty variable selects Chinese.
    return language.isEmpty() ? QStringLiteral("zh") : language;
}

QString Tr(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

std::filesystem::path TestHome() {
    return g_home->Path();
}

std::filesystem::path OpenedFile() {
    return TestHome() / "opened.txt";
}

QStringList OpenedFolders() {
    QFile file(QString::fromStdString(OpenedFile().string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file means no folder was opened yet. Blank lines are skipped.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A real event loop, as the application runs one: it waits for events and says when it is about
// to (the application's end is decided then).
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    // A condition that already holds returns without running a loop.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Each poll first delivers pending deferred deletions, so objects released with
        // deleteLater are gone before the condition is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            loop.quit();
    });
    // Both timers use the loop as their context, so neither fires after the loop is gone.
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Checked once more after the loop, so a condition that came true at the very end still
    // counts. With the default limit, a condition that never holds costs 30 seconds.
    return condition();
}

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Screenshot(QWidget* window, const QString& name) {
    // On a null window, ASSERT_TRUE marks the test failed and returns from this function.
    ASSERT_TRUE(window);
    // Texts set a moment ago are laid out when the loop next runs, as they are on screen.
    RunFor(20);
    QDir().mkpath(QStringLiteral(QORVEX_SCREENSHOT_DIR));
    // With the name "main" in an English run, the file is main_en.png.
    const QString path =
        QStringLiteral(QORVEX_SCREENSHOT_DIR "/%1_%2.png").arg(name, TestLanguage());
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    if (TestLanguage() != QLatin1String("en"))
        return;
    for (const QString& text : textsOn(window))
        EXPECT_FALSE(hasChinese(text)) << name.toStdString() << ": " << text.toStdString();
}

QAbstractButton* ButtonWithText(QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // The text is compared exactly, mnemonic ampersands included. The first match in
        // findChildren order wins.
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void UserClick(QWidget* widget) {
    QWidget* window = widget->window();
    // The window must already have a native window, which it gets once shown. Otherwise the test
    // fails here.
    ASSERT_TRUE(window->windowHandle());
    // The widget's centre is mapped into window coordinates and the press goes to the QWindow. Qt
    // therefore routes it as a real press, so a widget lying on top, or a modal window, takes it
    // instead.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

bool FocusIsVisible(QWidget* control) {
    QWidget* window = control->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // Tab as the reason gives the control focus as the keyboard would. The 20 ms lets the repaint
    // happen before each grab.
    control->setFocus(Qt::TabFocusReason);
    RunFor(20);
    const QImage focused = control->grab().toImage();
    control->clearFocus();
    RunFor(20);
    const QImage unfocused = control->grab().toImage();
    // Identical images mean the focus draws nothing the user could see.
    return focused != unfocused;
}

QString AccessibleName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    // Empty when no accessible interface exists for the control.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

void CloseAllAndDrain() {
    // Closing one window can delete others, so each is held by a QPointer. A deleted window then
    // reads as null and is skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible())
            window->close();
    }
    // waitForDone(5) waits at most 5 ms per poll, so the main loop keeps delivering what pool
    // tasks post back while they finish.
    EXPECT_TRUE(WaitFor([] { return QThreadPool::globalInstance()->waitForDone(5); }));
    // Deletes what closing scheduled with deleteLater, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qorvex::test
