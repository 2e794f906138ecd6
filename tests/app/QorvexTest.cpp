// qorvex as the file-manager extension starts it: the real program on the offscreen platform,
// in a private home, with a stand-in for the desktop's folder opener. Compress here, extract
// here with three archives, a second launch handed to the instance that is running, launches that
// cannot run and their exit status, help and version, and the main window of a launch without a
// request.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "PropertyList.h"
#include "QtPrinters.h"
#include "RequestIntake.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

using namespace std::chrono_literals;

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Kills a child that runs far longer than it should, so that a hang fails instead of blocking.
class Watchdog {
public:
    explicit Watchdog(pid_t pid, std::chrono::seconds limit = 120s)
        : m_thread([this, pid, limit] {
              std::unique_lock<std::mutex> guard(m_lock);
              if (!m_done.wait_for(guard, limit, [this] { return m_stopped; }))
                  ::kill(pid, SIGKILL);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopped = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_stopped = false;
    std::thread m_thread;
};

class QorvexApp : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "runtime");
        ::chmod((dir / "runtime").c_str(), 0700);
        ::setenv("HOME", dir.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / ".local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        ::setenv("QORVEX_GROUP_DIR", (dir / "group").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        WriteFile(dir / "opener", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" +
                                      (dir / "opened.txt").string() + "\"\n");
        ::chmod((dir / "opener").c_str(), 0755);
        ::setenv("QORVEX_FOLDER_OPENER", (dir / "opener").c_str(), 1);
        // A user who asked not to be reminded of the association: the reminder of the launch
        // would otherwise be one more window keeping the program running.
        fs::create_directories(dir / ".config" / "qorvex");
        ASSERT_TRUE(
            platform::PropertyList::write(Q(dir / ".config" / "qorvex" / "defaults.plist"),
                                          QVariantMap{{"no_reminder_set_default_app", true}}));
    }

    // The watchdog ends with the wait: it must never signal a process id the system has reused.
    static ProcessResult Qorvex(const std::vector<std::string>& args) {
        std::unique_ptr<Watchdog> watchdog;
        return RunProgram(QORVEX_APP, args, {}, {},
                          [&watchdog](pid_t pid) { watchdog = std::make_unique<Watchdog>(pid); });
    }

    void WriteHandOff(const fs::path& outPath, const std::vector<fs::path>& files) {
        QStringList paths;
        for (const fs::path& file : files)
            paths << Q(file);
        ASSERT_TRUE(
            platform::PropertyList::write(Q(dir / "group" / "SharedData.plist"),
                                          QVariantMap{{"outPath", Q(outPath)}, {"files", paths}}));
    }

    std::vector<std::string> Opened() {
        return fs::exists(dir / "opened.txt") ? Lines(ReadFile(dir / "opened.txt"))
                                              : std::vector<std::string>{};
    }

    // The opener runs detached from qorvex and may write a moment after it has exited.
    bool WaitForOpened(size_t count) {
        for (int i = 0; i < 500 && Opened().size() < count; ++i)
            std::this_thread::sleep_for(10ms);
        return Opened().size() == count;
    }

    TempDir dir;
};

// Help and version need no display: they are answers, not requests.
TEST_F(QorvexApp, HelpAndVersionAreAnsweredOnStandardOutput) {
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}}) {
        const ProcessResult result = RunProgram(QORVEX_APP, args);
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.out.find("QorCompress://Here"), std::string::npos);
        EXPECT_NE(result.out.find("QorDecompress://Here"), std::string::npos);
        EXPECT_NE(result.out.find("--version"), std::string::npos);
        EXPECT_EQ(result.err, "");
    }
    const ProcessResult version = RunProgram(QORVEX_APP, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qorvex " QORVEX_VERSION "\n");
}

TEST_F(QorvexApp, AnUnknownOptionIsNoFile) {
    const ProcessResult result = Qorvex({"--frobnicate"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("unknown option --frobnicate"), std::string::npos);
    EXPECT_EQ(result.out, "");
}

// As a file browser starts it for an archive, and as the extension asks for a preview: the main
// window comes up on the file manager, and the page lists the archive.
TEST_F(QorvexApp, APathOrAPreviewListOpensTheFileManagerWithTheArchiveListed) {
    WriteFile(dir / "src" / "docs" / "a.txt", "alpha");
    WriteFile(dir / "src" / "b.txt", "beta");
    ASSERT_EQ(Run7zz({"a", (dir / "some.zip").string(), "docs", "b.txt"}, dir / "src"), 0);
    WriteHandOff(dir.Path(), {dir / "some.zip"});
    ::setenv("QORVEX_EXIT_AFTER_FIRST_FRAME", "1", 1);
    for (const std::string& request : {(dir / "some.zip").string(), std::string("QorPreview://")}) {
        SCOPED_TRACE(request);
        const ProcessResult result = Qorvex({request});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "first frame\n");
        EXPECT_NE(result.err.find("mainwindow[Qorvex] is isVisible:1"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("listed 3 entries of \"" + (dir / "some.zip").string() + "\""),
                  std::string::npos)
            << result.err;
    }
    ::unsetenv("QORVEX_EXIT_AFTER_FIRST_FRAME");
}

TEST_F(QorvexApp, CompressHereWritesAFreshArchiveOpensItsFolderAndExits) {
    WriteFile(dir / "files" / "a.txt", "alpha");
    WriteFile(dir / "files" / "sub" / "b.bin", RandomBytes(500000, 4));
    WriteFile(dir / "out" / "files.zip", "taken");
    WriteHandOff(dir / "out" / "files.zip", {dir / "files"});
    const ProcessResult result = Qorvex({"QorCompress://Here"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("main window shown"), std::string::npos)
        << "a compression shows only its progress window";
    EXPECT_EQ(ReadFile(dir / "out" / "files.zip"), "taken");
    ASSERT_EQ(
        Run7zz({"x", "-o" + (dir / "check").string(), (dir / "out" / "files 1.zip").string()}), 0);
    EXPECT_EQ(ReadFile(dir / "check" / "files" / "a.txt"), "alpha");
    EXPECT_EQ(ReadFile(dir / "check" / "files" / "sub" / "b.bin"), RandomBytes(500000, 4));
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(Opened(), std::vector<std::string>{(dir / "out").string()});
}

TEST_F(QorvexApp, DecompressHereExtractsThreeArchivesIntoThreeFolders) {
    const std::vector<std::string> names = {"first.zip", "second.7z", "third.tar"};
    for (const std::string& name : names) {
        WriteFile(dir / "src" / name / "inside.txt", "from " + name);
        ASSERT_EQ(
            Run7zz({"a", (dir / name).string(), (dir / "src" / name / "inside.txt").string()}), 0);
    }
    WriteHandOff(dir / "out", {dir / names[0], dir / names[1], dir / names[2]});
    const ProcessResult result = Qorvex({"QorDecompress://Here"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("open dialogs: 3"), std::string::npos)
        << "the three windows were open together";
    std::vector<std::string> folders;
    for (const std::string& name : names) {
        const fs::path folder = dir / "out" / fs::path(name).stem();
        EXPECT_EQ(ReadFile(folder / "inside.txt"), "from " + name);
        folders.push_back(folder.string());
    }
    ASSERT_TRUE(WaitForOpened(3));
    std::vector<std::string> opened = Opened();
    std::sort(opened.begin(), opened.end());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(opened, folders);
}

// Extract-here of a compressed tar gives the tar's files in a folder named as the archive less
// ".tar.gz" (gamma.tar.gz gives gamma), never the tar itself.
TEST_F(QorvexApp, DecompressHereOfACompressedTarGivesItsFiles) {
    WriteFile(dir / "src" / "docs" / "a.txt", "alpha");
    WriteFile(dir / "src" / "big.bin", RandomBytes(3000000, 8));
    ASSERT_EQ(RunProgram("/bin/sh", {"-c", "tar -cf - docs big.bin | gzip -c > ../gamma.tar.gz"},
                         {}, dir / "src")
                  .status,
              0);
    WriteHandOff(dir / "out", {dir / "gamma.tar.gz"});
    const ProcessResult result = Qorvex({"QorDecompress://Here"});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path folder = dir / "out" / "gamma";
    EXPECT_EQ(TreeOf(folder), (std::vector<std::string>{"big.bin", "docs", "docs/a.txt"}));
    EXPECT_EQ(ReadFile(folder / "big.bin"), RandomBytes(3000000, 8));
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(Opened(), std::vector<std::string>{folder.string()});
}

// A program started in the background, ended and reaped when the test ends, and killed by the
// system when the test process dies without ending it.
class Background {
public:
    Background(const std::string& program, const std::string& argument, const fs::path& log)
        : Background(program, std::vector<std::string>{argument}, log) {}
    Background(const std::string& program, const std::vector<std::string>& args,
               const fs::path& log)
        : m_parent(::getpid()), m_pid(::fork()) {
        if (m_pid == 0) {
            DieWithParent(m_parent);
            const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }

    // Asks the program to close, as a session that ends does, and returns its exit status
    // (128 + signal when a signal ended it).
    int Terminate() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        Watchdog watchdog(m_pid);
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~Background() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

    bool started() const { return m_pid > 0; }
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_parent;
    pid_t m_pid;
};

size_t Occurrences(const fs::path& log, const std::string& text) {
    const std::string said = fs::exists(log) ? ReadFile(log) : std::string();
    size_t found = 0;
    for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
        ++found;
    return found;
}

// True once the log holds the text the given number of times.
bool LogSays(const fs::path& log, const std::string& text, size_t times = 1) {
    for (int i = 0; i < 3000; ++i) {
        if (Occurrences(log, text) >= times)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A launch that cannot do anything says so in an alert, which stays until it is closed (here as
// a session that ends closes it), and then ends with status 1. The tests run without a Chinese
// locale, so the alert is in English.
TEST_F(QorvexApp, ALaunchThatCannotRunSaysWhyAndEndsWithStatus1) {
    WriteFile(dir / "a.zip", MakeZip({{"a.txt", "a"}}));
    WriteFile(dir / "plain.txt", "a file, not a folder");
    const fs::path list = dir / "group" / "SharedData.plist";
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::string argument;
        std::string says;
    } cases[] = {
        {"no list", [] {}, "QorDecompress://Here",
         "The list of files to process was not found\n" + list.string()},
        {"unreadable list", [&] { WriteFile(list, "<plist><dict>"); }, "QorCompress://Here",
         "The list of files to process cannot be read"},
        {"no outPath",
         [&] {
             ASSERT_TRUE(platform::PropertyList::write(
                 Q(list), QVariantMap{{"files", QStringList{Q(dir / "a.zip")}}}));
         },
         "QorDecompress://Here", "The list of files names no destination"},
        {"no files", [&] { WriteHandOff(dir / "out", {}); }, "QorCompress://Here",
         "The list of files names nothing to process"},
        {"denied destination", [&] { WriteHandOff(dir / "plain.txt" / "out", {dir / "a.zip"}); },
         "QorDecompress://Here",
         "Cannot write to the folder \u201c" + (dir / "plain.txt" / "out").string() + "\u201d"},
        {"missing path", [] {}, (dir / "gone.zip").string(),
         "The file does not exist: " + (dir / "gone.zip").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(list);
        c.prepare();
        const fs::path log = dir / "refused.err";
        Background launch(QORVEX_APP, c.argument, log);
        ASSERT_TRUE(LogSays(log, "request refused: " + c.says)) << ReadFile(log);
        EXPECT_TRUE(launch.running()) << "the alert waits to be read";
        EXPECT_EQ(launch.Terminate(), 1) << ReadFile(log);
        EXPECT_EQ(Occurrences(log, "main window shown"), 0u) << "the alert is the only window";
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_TRUE(Opened().empty());
}

// A person starting the program from the desktop gets its main window; starting it again brings
// the running instance's window back instead of a second instance.
TEST_F(QorvexApp, ALaunchWithoutARequestShowsTheMainWindow) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--"}}) {
        const fs::path log = dir / ("main" + std::to_string(args.size()) + ".err");
        Background first(QORVEX_APP, args, log);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(LogSays(log, "main window shown"));
        const ProcessResult again = Qorvex({});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, "") << "no usage print";
        EXPECT_EQ(again.err.find("main window shown"), std::string::npos) << "no second instance";
        EXPECT_TRUE(LogSays(log, "main window shown", 2)) << "the running window came forward";
        EXPECT_TRUE(first.running());
        EXPECT_EQ(first.Terminate(), 0);
    }
}

TEST_F(QorvexApp, ASecondLaunchHandsItsRequestToTheRunningInstance) {
    // The first request waits for a password that never comes, so its instance keeps running.
    WriteFile(dir / "src" / "locked.txt", "locked");
    ASSERT_EQ(Run7zz({"a", "-pnever", (dir / "locked.7z").string(),
                      (dir / "src" / "locked.txt").string()}),
              0);
    WriteHandOff(dir / "out", {dir / "locked.7z"});
    const fs::path firstLog = dir / "first.err";
    Background first(QORVEX_APP, "QorDecompress://Here", firstLog);
    ASSERT_TRUE(first.started());
    auto firstSaid = [&](const std::string& text, size_t times) {
        return LogSays(firstLog, text, times);
    };
    ASSERT_TRUE(firstSaid("outPath:", 1)) << "the first instance has read its request";

    // Help and version are answered by the launch itself, and a request that cannot run is
    // refused by it: none of them reaches the running instance.
    EXPECT_EQ(Qorvex({"--version"}).status, 0);
    EXPECT_EQ(Qorvex({"--help"}).status, 0);
    const fs::path refusedLog = dir / "refused.err";
    Background refused(QORVEX_APP, (dir / "gone.zip").string(), refusedLog);
    ASSERT_TRUE(LogSays(refusedLog, "request refused:"));
    EXPECT_EQ(refused.Terminate(), 1);
    EXPECT_EQ(Occurrences(refusedLog, "main window shown"), 0u) << "no second main window";

    // A compression: the first instance's extraction holds the engine's extraction questions,
    // not its compressions.
    WriteFile(dir / "src" / "open.txt", "open");
    WriteHandOff(dir / "packed" / "open.zip", {dir / "src" / "open.txt"});
    const ProcessResult second = Qorvex({"QorCompress://Here"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("outPath:"), std::string::npos) << "the second ran nothing itself";

    ASSERT_TRUE(firstSaid("outPath:", 2)) << "the running instance took the second request";
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(Opened(), std::vector<std::string>{(dir / "packed").string()});
    ASSERT_EQ(
        Run7zz({"x", "-o" + (dir / "check").string(), (dir / "packed" / "open.zip").string()}), 0);
    EXPECT_EQ(ReadFile(dir / "check" / "open.txt"), "open");
    EXPECT_FALSE(fs::exists(dir / "out" / "locked" / "locked.txt"));
    EXPECT_EQ(Occurrences(firstLog, "urls :"), 2u) << "its own request and the compression only";
}

// A request the running instance cannot run (its list gone by the time the request arrives) is
// refused there with its alert; the instance keeps its main window and its own exit status.
TEST_F(QorvexApp, ARequestRefusedByTheRunningInstanceLeavesItsWindows) {
    const fs::path log = dir / "running.err";
    Background running(QORVEX_APP, std::vector<std::string>{}, log);
    ASSERT_TRUE(LogSays(log, "main window shown"));
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    ASSERT_TRUE(platform::RequestIntake::handOff({"QorDecompress://Here"}));
    ASSERT_TRUE(LogSays(log, "request refused: The list of files to process was not found"))
        << ReadFile(log);
    EXPECT_TRUE(running.running()) << "the refusal does not end the instance";
    EXPECT_EQ(Occurrences(log, "main window shown"), 1u) << "the refusal brings up only its alert";
    EXPECT_EQ(running.Terminate(), 0) << ReadFile(log);
}

// The file managers' "Extract to current folder" on two archives, while qorvex already runs: the
// helper writes the hand-off list and starts qorvex, which hands the request to the running
// instance, and that one extracts both.
TEST_F(QorvexApp, ExtractToCurrentFolderFromTheMenuExtractsBothArchives) {
    const fs::path mainLog = dir / "main.err";
    Background running(QORVEX_APP, std::vector<std::string>{}, mainLog);
    ASSERT_TRUE(LogSays(mainLog, "main window shown"));
    const std::vector<std::string> names = {"first archive.zip", "-第二 \"包\".7z"};
    std::vector<std::string> archives;
    for (const std::string& name : names) {
        WriteFile(dir / "src" / name / "inside.txt", "from " + name);
        archives.push_back((dir / "in" / name).string());
        ASSERT_EQ(
            Run7zz({"a", archives.back(), "--", (dir / "src" / name / "inside.txt").string()}), 0);
    }
    std::unique_ptr<Watchdog> watchdog;
    const ProcessResult action =
        RunProgram(QORVEX_ACTION, {"extract-here", "--", archives[0], archives[1]}, {}, {},
                   [&watchdog](pid_t pid) { watchdog = std::make_unique<Watchdog>(pid); });
    ASSERT_EQ(action.status, 0) << action.err;
    ASSERT_TRUE(WaitForOpened(2)) << ReadFile(mainLog);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(dir / "in" / fs::path(name).stem() / "inside.txt"), "from " + name);
    EXPECT_EQ(Occurrences(mainLog, "outPath:"), 1u) << "the running instance took the request";
    EXPECT_EQ(action.err.find("outPath:"), std::string::npos) << "the launch ran nothing itself";
    EXPECT_EQ(running.Terminate(), 0);
}

// "Add to «name».zip" of a folder: the archive is named after the folder and written beside it.
TEST_F(QorvexApp, AddToZipFromTheMenuWritesTheFoldersArchive) {
    const fs::path folder = dir / "in" / "我的 'folder'";
    WriteFile(folder / "a.txt", "a");
    WriteFile(folder / "sub" / "b.bin", RandomBytes(300000, 7));
    std::unique_ptr<Watchdog> watchdog;
    const ProcessResult action =
        RunProgram(QORVEX_ACTION, {"compress-here", folder.string()}, {}, {},
                   [&watchdog](pid_t pid) { watchdog = std::make_unique<Watchdog>(pid); });
    ASSERT_EQ(action.status, 0) << action.err;
    const fs::path zip = dir / "in" / "我的 'folder'.zip";
    ASSERT_EQ(Run7zz({"t", zip.string()}), 0);
    ASSERT_EQ(Run7zz({"x", "-o" + (dir / "check").string(), zip.string()}), 0);
    EXPECT_EQ(ReadFile(dir / "check" / "我的 'folder'" / "a.txt"), "a");
    EXPECT_EQ(ReadFile(dir / "check" / "我的 'folder'" / "sub" / "b.bin"), RandomBytes(300000, 7));
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(Opened(), std::vector<std::string>{(dir / "in").string()});
}

// The hand-over is blocking, so it runs on a thread of its own while this one serves the intake.
class Intake : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "runtime");
        ::chmod((dir / "runtime").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    }

    static bool HandOffWhileServing(const QStringList& urls) {
        std::future<bool> handed = std::async(
            std::launch::async, [urls] { return platform::RequestIntake::handOff(urls); });
        while (handed.wait_for(5ms) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        return handed.get();
    }

    TempDir dir;
    int argc = 1;
    char name[8] = "qorvex";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST_F(Intake, ARequestReachesTheListeningInstanceOnce) {
    platform::RequestIntake intake;
    ASSERT_TRUE(intake.listen());
    QList<QStringList> arrived;
    QObject::connect(&intake, &platform::RequestIntake::requestsArrived,
                     [&arrived](const QStringList& urls) { arrived << urls; });
    const QStringList request = {"QorDecompress://Here", "file:///tmp/a%20b.zip"};
    EXPECT_TRUE(HandOffWhileServing(request));
    EXPECT_EQ(arrived, QList<QStringList>{request});
}

// An instance that has decided to end would take a request it never runs; the launch must hear
// so at once, run it itself, and be able to become the instance that listens.
TEST_F(Intake, AClosedInstanceTakesNothingAndTheLaunchTakesOver) {
    platform::RequestIntake ending;
    ASSERT_TRUE(ending.listen());
    int arrived = 0;
    QObject::connect(&ending, &platform::RequestIntake::requestsArrived, [&arrived] { ++arrived; });
    ending.close();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HandOffWhileServing({"QorCompress://Here"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the launch waited for an answer";
    EXPECT_EQ(arrived, 0);
    platform::RequestIntake next;
    EXPECT_TRUE(next.listen());
}

// A launch that connected just before the end was decided and sends its request after it gets no
// answer, so it runs the request itself instead of losing it.
TEST_F(Intake, ARequestStillOnItsWayWhenTheEndIsDecidedIsRefused) {
    platform::RequestIntake ending;
    ASSERT_TRUE(ending.listen());
    int arrived = 0;
    QObject::connect(&ending, &platform::RequestIntake::requestsArrived, [&arrived] { ++arrived; });
    QLocalSocket launch;
    launch.connectToServer(platform::RequestIntake::socketPath());
    ASSERT_TRUE(launch.waitForConnected(1000));
    QCoreApplication::processEvents();
    ending.close();
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << QStringList{"QorCompress://Here"};
    launch.write(request);
    launch.flush();
    for (int i = 0; i < 200 && launch.state() == QLocalSocket::ConnectedState; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(launch.state(), QLocalSocket::UnconnectedState) << "the launch is told at once";
    EXPECT_EQ(launch.bytesAvailable(), 0) << "and is not told the request was taken";
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, 0);
}

// A launch that gave up waiting (the instance was too busy to answer) runs its request itself;
// the instance, answering late, must not run it again.
TEST_F(Intake, ARequestWhoseLaunchStoppedWaitingIsNotRunTwice) {
    platform::RequestIntake slow;
    ASSERT_TRUE(slow.listen());
    int arrived = 0;
    QObject::connect(&slow, &platform::RequestIntake::requestsArrived, [&arrived] { ++arrived; });
    {
        QLocalSocket launch;
        launch.connectToServer(platform::RequestIntake::socketPath());
        ASSERT_TRUE(launch.waitForConnected(1000));
        QByteArray request;
        QDataStream out(&request, QIODevice::WriteOnly);
        out << QStringList{"QorCompress://Here"};
        launch.write(request);
        ASSERT_TRUE(launch.waitForBytesWritten(1000));
        launch.abort();
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(arrived, 0);
}

// Only one instance listens: a launch that could not hand its request over (the running instance
// did not answer in time) runs it without taking the socket away from the running instance.
TEST_F(Intake, ASecondInstanceLeavesTheSocketToTheFirst) {
    platform::RequestIntake first;
    ASSERT_TRUE(first.listen());
    {
        platform::RequestIntake second;
        EXPECT_FALSE(second.listen());
    }
    QList<QStringList> arrived;
    QObject::connect(&first, &platform::RequestIntake::requestsArrived,
                     [&arrived](const QStringList& urls) { arrived << urls; });
    EXPECT_TRUE(HandOffWhileServing({"QorCompress://Here"}));
    EXPECT_EQ(arrived.size(), 1) << "the request reached the first instance";
}

// A dead instance leaves its socket file behind; the next launch replaces it without waiting for
// an answer that never comes.
TEST_F(Intake, ASocketLeftByADeadInstanceIsReplaced) {
    const std::string path = platform::RequestIntake::socketPath().toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(HandOffWhileServing({"QorCompress://Here"}));
    platform::RequestIntake next;
    EXPECT_TRUE(next.listen());
    EXPECT_TRUE(HandOffWhileServing({"QorCompress://Here"}));
}

TEST(RequestArguments, UrlsStayAsWrittenAndPathsBecomeFileUrls) {
    TempDir dir;
    WriteFile(dir / "x:y.zip", "a file whose name looks like a URL");
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    const struct {
        QString argument;
        QString url;
    } cases[] = {
        {"QorCompress://Here", "QorCompress://Here"},
        {"QorDecompress:", "QorDecompress:"},
        {"file:///tmp/a%20b.zip", "file:///tmp/a%20b.zip"},
        {"/tmp/a b.zip", "file:///tmp/a%20b.zip"},
        {"/tmp/a#b?.zip", "file:///tmp/a%23b%3F.zip"},
        {"sub/a.zip", QUrl::fromLocalFile(Q(dir / "sub" / "a.zip")).toString(QUrl::FullyEncoded)},
        {"x:y.zip", QUrl::fromLocalFile(Q(dir / "x:y.zip")).toString(QUrl::FullyEncoded)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::RequestIntake::urlsFromArguments({c.argument}), QStringList{c.url})
            << c.argument.toStdString();
    ASSERT_EQ(::chdir("/"), 0);
}

} // namespace
} // namespace qorvex::test
