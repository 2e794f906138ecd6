// qorvex: the desktop application. Started without a request it opens its main window. It takes
// requests as launch arguments (URLs or paths); the
// first instance of a user receives the requests of later launches, which hand them over and
// exit. It ends when no window is left and no operation is still registered. A request that
// cannot be carried out at all is not handed over: the launch says why in an alert and ends with
// status 1.
#include <QApplication>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <optional>

#include "AppDelegate.h"
#include "FrontLog.h"
#include "LogCategoryNames.h"
#include "OpenRequest.h"
#include "RequestIntake.h"
#include "ShellIcons.h"
#include "TerminationSignals.h"
#include "Translations.h"

namespace {

constexpr int kRefused = 1;
constexpr int kUnknownOption = 2;

constexpr const char* kUsage =
    "usage: qorvex [--] [URL|PATH...]\n"
    "       qorvex --help | --version\n"
    "\n"
    "  qorvex                        open the main window\n"
    "  qorvex QorCompress://Here     compress the \"files\" listed in SharedData.plist into the\n"
    "                                archive \"outPath\" (a free name beside it when taken)\n"
    "  qorvex QorDecompress://Here   extract every archive listed in \"files\" into its own\n"
    "                                folder in \"outPath\", each in its own progress window\n"
    "  qorvex QorCompress://         choose how to compress the \"files\" into \"outPath\" in the\n"
    "                                compression options window (any host but Here, or none)\n"
    "  qorvex QorDecompress://       choose where to extract the archives of \"files\" in the\n"
    "                                extraction options window (any host but Here, or none)\n"
    "\n"
    "SharedData.plist is read from $QORVEX_GROUP_DIR, else $XDG_DATA_HOME/qorvex/group.\n"
    "A request made while qorvex runs is handed to the running instance; started again\n"
    "without one, qorvex brings the running instance's main window to the front.\n"
    "  qorvex PATH...                open the main window on the file manager with the files\n"
    "                                listed (archives with their entries)\n"
    "  qorvex QorPreview://          the same for the \"files\" listed in SharedData.plist\n"
    "\n"
    "Exit status: 0 when the request ran (an operation that fails says so in its window),\n"
    "1 when it could not run at all (no or a bad SharedData.plist, a missing path, a\n"
    "destination that cannot be written; an alert says which), 2 for an unknown option.\n";

// Help and version need no display, and are never a request for the running instance.
std::optional<int> answerHelpOrVersion(int argc, char** argv) {
    if (argc < 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("qorvex %s\n", QORVEX_VERSION);
        return 0;
    }
    return std::nullopt;
}

// The request's arguments once Qt has taken its own options (-platform, -style...) away; none
// after an option of neither. "--" ends the options, so a file named like one can be given.
std::optional<QStringList> requestArguments() {
    QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.constFirst() == QLatin1String("--"))
        return arguments.mid(1);
    if (!arguments.isEmpty() && arguments.constFirst().startsWith(u'-')) {
        std::fprintf(stderr, "qorvex: unknown option %s\n\n%s", qPrintable(arguments.constFirst()),
                     kUsage);
        return std::nullopt;
    }
    return arguments;
}

// Windows that closed last are deleted later, and released jobs are joined on the global pool:
// both finish before the process does.
void finishPendingWork() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (!QThreadPool::globalInstance()->waitForDone(20))
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QORVEX_EXIT_AFTER_FIRST_FRAME, for the start benchmark: the first paint of a window prints
// "first frame" and ends the launch. The line waits for the next turn of the loop, because the
// window's children paint and the frame reaches the screen within the same pass as this event.
class FirstFrameExit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow())
            return false;
        m_seen = true;
        QTimer::singleShot(0, this, [] {
            std::puts("first frame");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    platform::LogCategoryNames::acceptFormerNames();
    if (const std::optional<int> answered = answerHelpOrVersion(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QORVEX_EXIT_AFTER_FIRST_FRAME"))
        app.installEventFilter(new FirstFrameExit(&app));
    QApplication::setApplicationName(QStringLiteral("qorvex"));
    // The delegate decides when the end has come: a window closing last may be followed by the
    // alert or the window it has just asked for.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ShellIcons::application());
    const std::optional<QStringList> arguments = requestArguments();
    if (!arguments)
        return kUnknownOption;

    installEngineLog();
    Translations::install(QLocale());
    const QStringList urls = platform::RequestIntake::urlsFromArguments(*arguments);
    // A request the launch cannot run is not the running instance's business: this launch says
    // why and ends with its own status.
    const bool runnable = !OpenRequest(urls).refusal();
    if (runnable && platform::RequestIntake::handOff(urls))
        return 0;

    platform::RequestIntake intake;
    if (runnable)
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
    platform::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &platform::TerminationSignals::received, &app,
                     &QApplication::closeAllWindows);
    delegate.applicationWillFinishLaunching();
    // Inside the main loop, like every later request: a panel it opens is a modal run of its own.
    // The request comes first, so that a compression or extraction keeps the main window hidden.
    QTimer::singleShot(0, &delegate, [&delegate, urls] {
        delegate.openURLs(urls);
        delegate.applicationDidFinishLaunching();
    });
    const int status = QApplication::exec();
    finishPendingWork();
    return status != 0 ? status : (delegate.hasRefusedRequest() ? kRefused : 0);
}
