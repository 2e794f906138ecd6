// qorvex: the desktop application. It takes requests as launch arguments (URLs or paths); the
// first instance of a user receives the requests of later launches, which hand them over and
// exit. It ends when no window is left and no operation is still registered.
#include <QApplication>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>

#include "AppDelegate.h"
#include "FrontLog.h"
#include "RequestIntake.h"
#include "ShellIcons.h"
#include "Translations.h"

namespace {

constexpr const char* kUsage =
    "usage: qorvex URL|PATH...\n"
    "\n"
    "  qorvex QorCompress://Here     compress the \"files\" listed in SharedData.plist into the\n"
    "                                archive \"outPath\" (a free name beside it when taken)\n"
    "  qorvex QorDecompress://Here   extract every archive listed in \"files\" into its own\n"
    "                                folder in \"outPath\", each in its own progress window\n"
    "\n"
    "SharedData.plist is read from $QORVEX_GROUP_DIR, else $XDG_DATA_HOME/qorvex/group.\n"
    "A request made while qorvex runs is handed to the running instance.\n"
    "QorCompress and QorDecompress with another host, QorPreview and file URLs or paths are\n"
    "accepted and logged; this build has no window for them yet.\n";

int usage() {
    std::fputs(kUsage, stdout);
    return 0;
}

// Windows that closed last are deleted later, and released jobs are joined on the global pool:
// both finish before the process does.
void finishPendingWork() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (!QThreadPool::globalInstance()->waitForDone(20))
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv) {
    // Without a request there is nothing to show, and no display is needed to say so.
    if (argc < 2)
        return usage();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorvex"));
    QApplication::setWindowIcon(ShellIcons::application());
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.constFirst() == QLatin1String("-h") ||
        arguments.constFirst() == QLatin1String("--help"))
        return usage();

    installEngineLog();
    Translations::install(QLocale());
    const QStringList urls = platform::RequestIntake::urlsFromArguments(arguments);
    if (platform::RequestIntake::handOff(urls))
        return 0;

    platform::RequestIntake intake;
    intake.listen();
    AppDelegate delegate;
    QObject::connect(&intake, &platform::RequestIntake::requestsArrived, &delegate,
                     &AppDelegate::openURLs);
    // Later launches find nobody listening from the moment the end is decided, and run their
    // requests themselves.
    QObject::connect(&delegate, &AppDelegate::applicationShouldTerminate, &app, [&intake] {
        intake.close();
        QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    delegate.applicationWillFinishLaunching();
    // Inside the main loop, like every later request: a panel it opens is a modal run of its own.
    QTimer::singleShot(0, &delegate, [&delegate, urls] { delegate.openURLs(urls); });
    const int status = QApplication::exec();
    finishPendingWork();
    return status;
}
