/*
 * Runs a disposable PostgreSQL server for the tests. It takes the binaries from the greatest bin
 * folder under /usr/lib/postgresql, runs initdb in a temporary folder, then forks postgres so that
 * it listens only on a Unix socket in that folder, and polls pg_isready until the server is ready.
 * Shared builds a single instance per process on its first call and keeps it in a function-local
 * static; a failure leaves null and the reason in Reason. When the process runs as root, every
 * server command is wrapped in setpriv so that it runs as the postgres user, and the folder is
 * given to that user first. Restart reuses the command saved by Start.
 */
#include "PostgresCluster.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "postgres";
// The socket's name only: the server listens on no TCP port at all.
constexpr const char* kPort = "5432";

// A function-local static so that Shared and Unavailable see the same text; it stays empty when
// the cluster started.
std::string& Reason() {
    static std::string reason;
    return reason;
}

// The bin folder of the newest PostgreSQL installed the Debian way; empty when there is none.
std::string FindBin() {
    std::string best;
    std::error_code error;
    // With the error_code overload, a missing /usr/lib/postgresql yields no entries instead of
    // throwing, so the result is empty.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        // Only folders that hold both initdb and postgres qualify, and the greatest path string
        // among them wins.
        if (fs::exists(bin / "initdb") && fs::exists(bin / "postgres") && bin.string() > best)
            best = bin.string();
    }
    return best;
}

// The command, run as the postgres user when this process is root.
std::vector<std::string> AsOwner(const std::vector<std::string>& command) {
    if (geteuid() != 0)
        return command;
    // setpriv switches the user and group IDs to postgres, loads that user's groups and asks for
    // SIGQUIT if the parent dies.
    std::vector<std::string> wrapped = {"/usr/bin/setpriv",
                                        std::string("--reuid=") + kUser,
                                        std::string("--regid=") + kUser,
                                        "--init-groups",
                                        "--pdeathsig",
                                        "QUIT",
                                        "--"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

bool RunOwned(const std::vector<std::string>& command, std::string& output) {
    const std::vector<std::string> full = AsOwner(command);
    const auto result = qorvex::test::RunProgram(
        full.front(), std::vector<std::string>(full.begin() + 1, full.end()));
    // Both streams are kept, so a failure message carries whatever the tool printed.
    output = result.out + result.err;
    return result.status == 0;
}

} // namespace

const std::string& PostgresCluster::Unavailable() {
    return Reason();
}

bool PostgresCluster::Installed() {
    return !FindBin().empty();
}

PostgresCluster* PostgresCluster::Shared(Flush flush) {
    // The initializer runs only once, so the flush of the first call decides; any later argument
    // is ignored. A failed start resets the pointer, so every later call returns null as well.
    static std::unique_ptr<PostgresCluster> cluster = [flush] {
        std::unique_ptr<PostgresCluster> started(new PostgresCluster());
        if (!started->Start(flush, Reason()))
            started.reset();
        return started;
    }();
    return cluster.get();
}

bool PostgresCluster::Start(Flush flush, std::string& error) {
    m_strBin = FindBin();
    if (m_strBin.empty()) {
        error = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; "
                "./build.sh installs the postgresql package)";
        return false;
    }
    // Creates the temporary folder; initdb creates the data folder inside it.
    m_dir.emplace();
    const fs::path data = m_dir->Path() / "data";
    m_strSocketDir = (m_dir->Path() / "socket").string();
    fs::create_directories(m_strSocketDir);
    // As root, the whole folder is given to postgres, since initdb and the server run as that user
    // and must write the data and the socket there.
    if (geteuid() == 0) {
        const std::string owner = std::string(kUser) + ":" + kUser;
        if (qorvex::test::RunProgram("/bin/chown", {"-R", owner, m_dir->Path().string()}).status !=
            0) {
            error = "cannot give the cluster's folder to the postgres user";
            return false;
        }
    }
    std::string output;
    // Trust authentication means local connections need no password; --no-sync skips flushing the
    // new files, which a throwaway cluster does not need.
    if (!RunOwned({m_strBin + "/initdb", "-D", data.string(), "-A", "trust", "-U", kUser, "-E",
                   "UTF8", "--locale=C", "--no-sync"},
                  output)) {
        error = "initdb failed: " + output;
        return false;
    }
    // The command is saved so that Restart starts the server exactly as Start did. An empty
    // listen_addresses turns TCP off, and kNever also turns fsync off.
    m_vecCommand =
        AsOwner({m_strBin + "/postgres", "-D", data.string(), "-k", m_strSocketDir, "-p", kPort,
                 "-c", "listen_addresses=", "-c", flush == Flush::kNever ? "fsync=off" : "fsync=on",
                 "-c", "max_connections=200"});
    return Launch(error);
}

bool PostgresCluster::Launch(std::string& error) {
    // The argv pointers point into m_vecCommand, which must stay unchanged until execv has run.
    std::vector<char*> argv;
    for (const std::string& argument : m_vecCommand)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The server's own messages would drown the tests' output: they go to a file beside it.
    const std::string log = (m_dir->Path() / "postgres.log").string();
    // The parent's PID is taken before the fork, so the child can tell whether its parent already
    // died.
    const pid_t parent = getpid();
    m_nPid = fork();
    if (m_nPid == 0) {
        // An immediate shutdown when the test program ends without stopping it, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
        // Covers a parent that died before prctl took effect, which the death signal would miss.
        if (getppid() != parent)
            _exit(127);
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd >= 0) {
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only if execv failed; _exit leaves the parent's exit handlers and buffers alone.
        _exit(127);
    }
    // The socket appears before the server accepts connections: it is ready when pg_isready
    // says so.
    for (int i = 0; i < 600; ++i) {
        // WNOHANG reaps a server that ended early without blocking; 600 rounds of 50 ms give it
        // about 30 s plus the time of the pg_isready calls.
        if (waitpid(m_nPid, nullptr, WNOHANG) == m_nPid) {
            m_nPid = -1;
            error = "the PostgreSQL server ended at start";
            return false;
        }
        if (qorvex::test::RunProgram(m_strBin + "/pg_isready",
                                     {"-q", "-h", m_strSocketDir, "-p", kPort})
                .status == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "the PostgreSQL server did not become ready";
    return false;
}

void PostgresCluster::Stop() {
    if (m_nPid <= 0)
        return;
    // A fast shutdown: every session ends, committed work stays.
    kill(m_nPid, SIGINT);
    waitpid(m_nPid, nullptr, 0);
    // The PID is cleared so that a second Stop, or the destructor after Restart failed, does
    // nothing.
    m_nPid = -1;
}

PostgresCluster::~PostgresCluster() {
    Stop();
}

bool PostgresCluster::Restart(std::string& error) {
    Stop();
    return Launch(error);
}

std::string PostgresCluster::CreateDatabase(const std::string& password) {
    // Each call takes the next number: qorvex1, qorvex2, and so on.
    const std::string name = "qorvex" + std::to_string(++m_nDatabases);
    std::string output;
    if (!RunOwned({m_strBin + "/createdb", "-h", m_strSocketDir, "-p", kPort, "-U", kUser, name},
                  output))
        return {};
    const std::string credentials = password.empty() ? kUser : std::string(kUser) + ":" + password;
    return "postgresql://" + credentials + "@/" + name + "?host=" + m_strSocketDir +
           "&port=" + kPort;
}
