// The launch as a user's session runs it, with every service a real qorvex-server on loopback and
// the token in a private Secret Service (keyring-session.sh): the first launch does its work once
// and in order, later launches only report activity, a launch by a compress request never shows
// the main window, and a server-identifier service that does not answer never freezes the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Account.h"
#include "AppDelegate.h"
#include "BaseWindowController.h"
#include "CollectClient.h"
#include "DefaultAssociationData.h"
#include "Defaults.h"
#include "GroupContainer.h"
#include "KHmacMd5.h"
#include "KSvridFrame.h"
#include "KeychainManager.h"
#include "LaunchSteps.h"
#include "LogCapture.h"
#include "PropertyList.h"
#include "QorSplitViewController.h"
#include "QtPrinters.h"
#include "RavikReporter.h"
#include "ServerProcess.h"
#include "SetDefaultAppDialog.h"
#include "ShellTestSupport.h"
#include "SvridImpl.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;
using Steps = QList<LaunchStep>;

const char* const kMask = "0x5A";
const Steps kEveryLaunch = {LaunchStep::ActiveReport, LaunchStep::GrantsReopened,
                            LaunchStep::DefaultAppOffered};
const Steps kFirstLaunch =
    Steps{LaunchStep::InstallTime, LaunchStep::ServerIdentifier, LaunchStep::LaunchedBefore,
          LaunchStep::FirstLaunchReport, LaunchStep::DefaultAppOption} +
    kEveryLaunch;

void SetUrl(const char* variable, int port) {
    setenv(variable, ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
}

// Counts the paints of one window and the shows of the main window, wherever they come from.
class WindowWatch : public QObject {
public:
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    int mainWindowShows = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QorSplitViewController*>(watched))
            ++mainWindowShows;
        if (event->type() == QEvent::Paint && qobject_cast<QorSplitViewController*>(watched))
            ++paints;
        return false;
    }
};

// One launch of the application, as main() runs it, with the steps it announced.
class Launch {
public:
    explicit Launch(const QStringList& urls = {}) {
        QObject::connect(&delegate, &AppDelegate::launchStepDone,
                         [this](LaunchStep step) { steps << step; });
        delegate.applicationWillFinishLaunching();
        delegate.openURLs(urls);
        delegate.applicationDidFinishLaunching();
    }
    ~Launch() {
        delegate.applicationWillTerminate();
        CloseAllAndDrain();
    }

    bool Finished() {
        return WaitFor([this] { return steps.endsWith(LaunchStep::DefaultAppOffered); });
    }

    AppDelegate delegate;
    Steps steps;
};

class LaunchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QORVEX_REPORT_MASK", kMask, 1);
        setenv(KHmacMd5::kKeySetting, "launch/Signing+Key=of-32-chars!!", 1);
        setenv(KSvridFrame::kKeySetting, "Qx7pL2m9Zr4Kd8Ws", 1);
        server = new ServerProcess;
        ASSERT_TRUE(server->Start(kMask, {"--collect", "--svrid", "--account"}));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server);
        for (const char* variable :
             {"QORVEX_COLLECT_URL", "QORVEX_SVRID_URL", "QORVEX_ACCOUNT_URL"})
            SetUrl(variable, server->Port());
        // Every test starts as a user who never ran Qorvex.
        for (const char* key : {LaunchSteps::kLaunchBeforeKey, SvridImpl::kServerUUIDKey,
                                KeychainManager::kInstallTimeKey})
            defaults.remove(QString::fromLatin1(key));
        defaults.remove(DefaultAssociationData::kOptionKey);
    }
    void TearDown() override { EXPECT_TRUE(RavikReporter::WaitForPending(30s)); }

    static Rows Count(const char* table) {
        return QueryRows(server->Database(), std::string("SELECT count(*) FROM ") + table);
    }
    bool Flag(const QString& key) const { return defaults.value(key).toBool(); }

    static ServerProcess* server;
    platform::Defaults& defaults = platform::Defaults::standard();
};

ServerProcess* LaunchTest::server = nullptr;

TEST_F(LaunchTest, FirstLaunchWorksOnceInOrderAndLaterLaunchesOnlyReportActivity) {
    const Rows installsBefore = Count("kelb_install");
    const Rows startupsBefore = Count("kelb_startup");
    LogCapture log;
    WindowWatch watch;
    // A desktop with a dark theme.
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    {
        Launch first;
        ASSERT_TRUE(first.Finished()) << first.steps.size();
        EXPECT_EQ(first.steps, kFirstLaunch);
        EXPECT_TRUE(first.delegate.mainWindow()->isVisible());
        EXPECT_GT(first.delegate.mainWindow()->palette().color(QPalette::Window).lightness(), 200)
            << "light whatever the desktop says";
        ASSERT_TRUE(RavikReporter::WaitForPending(30s));
        EXPECT_EQ(Count("kelb_install"),
                  (Rows{{std::to_string(std::stoi(installsBefore[0][0]) + 1)}}));
        EXPECT_EQ(Count("kelb_startup"),
                  (Rows{{std::to_string(std::stoi(startupsBefore[0][0]) + 1)}}));
        EXPECT_TRUE(Flag(QString::fromLatin1(LaunchSteps::kLaunchBeforeKey)));
        EXPECT_TRUE(Flag(DefaultAssociationData::kOptionKey));
        EXPECT_FALSE(
            defaults.value(QString::fromLatin1(SvridImpl::kServerUUIDKey)).toString().isEmpty());
        // The device signed in on its own, in the background.
        std::optional<QString> token;
        EXPECT_TRUE(WaitFor([&] {
            token = Account::GetToken();
            return token && !token->isEmpty();
        }));
        ASSERT_TRUE(token);
        EXPECT_TRUE(log.containing(*token).isEmpty()) << "the token is never logged";
        EXPECT_FALSE(log.containing(QStringLiteral("launched from")).isEmpty());
        EXPECT_TRUE(WaitForWindow<SetDefaultAppDialog>()) << "the association's reminder offered";
    }
    EXPECT_EQ(watch.mainWindowShows, 1);

    // The user switched the association off; a later launch leaves that alone.
    defaults.setValue(DefaultAssociationData::kOptionKey, false);
    {
        const int paintsBefore = watch.paints;
        Launch second;
        // The association reads the MIME database and the desktop's lists: it waits for the
        // main window's first frame.
        EXPECT_EQ(second.steps, kEveryLaunch.mid(0, 2));
        int paintsWhenOffered = -1;
        QObject::connect(&second.delegate, &AppDelegate::launchStepDone, [&](LaunchStep step) {
            if (step == LaunchStep::DefaultAppOffered)
                paintsWhenOffered = watch.paints - paintsBefore;
        });
        ASSERT_TRUE(second.Finished());
        EXPECT_GT(paintsWhenOffered, 0);
        EXPECT_EQ(second.steps, kEveryLaunch);
        ASSERT_TRUE(RavikReporter::WaitForPending(30s));
        EXPECT_EQ(Count("kelb_install"),
                  (Rows{{std::to_string(std::stoi(installsBefore[0][0]) + 1)}}));
        EXPECT_EQ(Count("kelb_startup"),
                  (Rows{{std::to_string(std::stoi(startupsBefore[0][0]) + 2)}}));
        EXPECT_FALSE(Flag(DefaultAssociationData::kOptionKey));
        EXPECT_FALSE(SetDefaultAppDialog::isDue()) << "offered once a day";
    }
}

TEST_F(LaunchTest, CompressRequestLaunchNeverShowsTheMainWindow) {
    TempDir dir;
    WriteFile(dir / "files" / "a.txt", "a");
    ASSERT_TRUE(platform::PropertyList::write(
        platform::GroupContainer::filePath("SharedData.plist"),
        QVariantMap{{"outPath", Q(dir / "out.zip")}, {"files", QStringList{Q(dir / "files")}}}));
    WindowWatch watch;
    Launch launch({QStringLiteral("QorCompress://Here")});
    ASSERT_TRUE(launch.Finished());
    EXPECT_EQ(launch.steps, kFirstLaunch) << "the first launch's work is done all the same";
    // What stays open is the launch's reminder of the association, never the main window.
    EXPECT_TRUE(WaitFor([&] {
        const QList<BaseWindowController*> open = launch.delegate.dialogArray();
        return fs::exists(dir / "out.zip") && open.size() == 1 &&
               qobject_cast<SetDefaultAppDialog*>(open.constFirst());
    }));
    EXPECT_EQ(watch.mainWindowShows, 0);
    EXPECT_FALSE(launch.delegate.mainWindow()->isVisible());
}

// The service takes the connection and never answers, as a stalled server does, until the test
// lets it go.
class SilentService : public QTcpServer {
public:
    SilentService() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++accepted;
                if (released)
                    socket->abort();
                else
                    held << socket;
            }
        });
        listen(QHostAddress::LocalHost);
    }
    void Release() {
        released = true;
        for (QTcpSocket* socket : held)
            if (socket)
                socket->abort();
    }

    int accepted = 0;

private:
    bool released = false;
    QList<QPointer<QTcpSocket>> held;
};

TEST_F(LaunchTest, WindowKeepsPaintingWhileTheServerIdentifierDoesNotAnswer) {
    SilentService silent;
    ASSERT_TRUE(silent.isListening());
    SetUrl("QORVEX_SVRID_URL", silent.serverPort());
    WindowWatch watch;
    Launch launch;
    ASSERT_TRUE(WaitFor([&] { return silent.accepted > 0; }));

    // While the exchange waits, the main loop keeps turning and the window repaints whenever
    // asked. A main thread that waited for the exchange would show one gap as long as the whole
    // hold, so the hold itself is the bound.
    using Clock = std::chrono::steady_clock;
    constexpr auto kHold = 1500ms;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    Clock::duration longest{};
    int paintsAsked = 0;
    const int paintsBefore = watch.paints;
    while (Clock::now() - start < kHold) {
        launch.delegate.mainWindow()->update();
        ++paintsAsked;
        RunFor(10);
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    }
    EXPECT_FALSE(launch.steps.contains(LaunchStep::ServerIdentifier)) << "still waiting";
    EXPECT_GT(watch.paints - paintsBefore, 1);
    EXPECT_LT(longest, kHold);
    RecordProperty(
        "longest_event_loop_gap_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));

    // A failed exchange still completes the first launch; the identifier is asked for again
    // when next needed.
    silent.Release();
    ASSERT_TRUE(launch.Finished());
    EXPECT_EQ(launch.steps, kFirstLaunch);
    EXPECT_TRUE(Flag(LaunchSteps::kLaunchBeforeKey));
    EXPECT_TRUE(
        defaults.value(QString::fromLatin1(SvridImpl::kServerUUIDKey)).toString().isEmpty());
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
