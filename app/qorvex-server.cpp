// qorvex-server: the back-end services of Qorvex in one program.
//
//   qorvex-server [--collect] [--svrid] [--account] --listen HOST:PORT --data DIR
//                 [--max-connections N] [--max-connections-per-client N]
//                 [--header-deadline SECONDS] [--body-deadline SECONDS]
//                 [--tls-cert FILE --tls-key FILE] [--db URL | --db-file FILE]
//   qorvex-server stats --data DIR
//   qorvex-server --help
//
// Without a service flag it runs every service this build has. PORT 0 takes a free port; the
// port in use is printed as "listening on HOST:PORT"; with a certificate and its key it serves
// HTTPS only. DIR and its databases are made private to
// the server's user; every request is written to DIR/access.log. With a PostgreSQL URL (given, or
// read from the first line of a file so that it stays out of the process list) every service
// keeps its data in that database instead of DIR, and several servers may share it. SIGTERM or
// SIGINT stops it within a few seconds: requests in flight get a short grace time, then their
// connections close. Exit status: 0 after a clean stop, 1 when a service or the socket cannot be
// set up, 2 bad usage.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KAccountService.h"
#include "KBatchReader.h"
#include "KCollectService.h"
#include "KCollectStore.h"
#include "KDataFolder.h"
#include "KQorvexServer.h"
#include "KServiceSettings.h"
#include "KStorage.h"
#include "KSvridService.h"
#include "RavikRecords.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
    bool stats = false;
    bool collect = false;
    bool svrid = false;
    bool account = false;
    std::string listen;
    std::string data;
    std::string tlsCertificate;
    std::string tlsKey;
    std::string databaseUrl;
    std::string databaseUrlFile;
    KServerLimits limits;
};

void PrintUsage(FILE* out) {
    std::fputs(
        "usage: qorvex-server [--collect] [--svrid] [--account] --listen HOST:PORT --data DIR\n"
        "                     [--max-connections N] [--max-connections-per-client N]\n"
        "                     [--header-deadline SECONDS] [--body-deadline SECONDS]\n"
        "                     [--tls-cert FILE --tls-key FILE] [--db URL | --db-file FILE]\n"
        "       qorvex-server stats --data DIR\n"
        "       qorvex-server --help\n",
        out);
}

void PrintHelp() {
    PrintUsage(stdout);
    std::fputs(
        "\n"
        "The usage collection (POST /c/v2/), the server identifier (POST /svrid) and the account\n"
        "service; without --collect, --svrid or --account, all three.\n"
        "\n"
        "  --listen HOST:PORT                the address to serve (PORT 0: a free port)\n"
        "  --data DIR                        the folder of the databases and access.log\n"
        "  --max-connections N               open connections at most (512)\n"
        "  --max-connections-per-client N    open connections from one address at most (128)\n"
        "  --header-deadline SECONDS         time for a request's headers (10)\n"
        "  --body-deadline SECONDS           time for its body after the headers (20)\n"
        "  --tls-cert FILE --tls-key FILE    serve HTTPS only, with this PEM chain and its key\n"
        "  --db URL                          keep every service's data in this PostgreSQL\n"
        "                                    database (postgresql://USER@HOST/NAME), which\n"
        "                                    several servers may share; else SQLite files in DIR\n"
        "  --db-file FILE                    the same URL, read from the first line of FILE\n"
        "  stats                             records per table and day (UTC) of DIR's SQLite\n"
        "\n"
        "Settings: $XDG_CONFIG_HOME/qorvex/services.conf, else /etc/qorvex/services.conf, each "
        "key\n"
        "overridden by the environment variable of its name: QORVEX_REPORT_MASK (collection),\n"
        "QORVEX_EXCHANGE_KEY (server identifier), QORVEX_SIGNING_KEY (accounts).\n"
        "\n"
        "Exit status: 0 after a clean stop, 1 when a service or the socket cannot be set up,\n"
        "2 bad usage.\n",
        stdout);
}

// A whole number from 1 to 100000.
bool ParseCount(const char* text, size_t& count) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value < 1 || value > 100000)
        return false;
    count = value;
    return true;
}

bool ParseSeconds(const char* text, std::chrono::milliseconds& duration) {
    size_t seconds = 0;
    if (!ParseCount(text, seconds))
        return false;
    duration = std::chrono::seconds(seconds);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    if (argc > 1 && std::strcmp(argv[1], "stats") == 0) {
        options.stats = true;
        i = 2;
    }
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        bool ok = true;
        if (arg == "--collect" && !options.stats)
            options.collect = true;
        else if (arg == "--svrid" && !options.stats)
            options.svrid = true;
        else if (arg == "--account" && !options.stats)
            options.account = true;
        else if (arg == "--listen" && !options.stats && i + 1 < argc)
            options.listen = argv[++i];
        else if (arg == "--data" && i + 1 < argc)
            options.data = argv[++i];
        else if (arg == "--max-connections" && !options.stats && i + 1 < argc)
            ok = ParseCount(argv[++i], options.limits.maxConnections);
        else if (arg == "--max-connections-per-client" && !options.stats && i + 1 < argc)
            ok = ParseCount(argv[++i], options.limits.maxConnectionsPerClient);
        else if (arg == "--header-deadline" && !options.stats && i + 1 < argc)
            ok = ParseSeconds(argv[++i], options.limits.headerDeadline);
        else if (arg == "--body-deadline" && !options.stats && i + 1 < argc)
            ok = ParseSeconds(argv[++i], options.limits.bodyDeadline);
        else if (arg == "--tls-cert" && !options.stats && i + 1 < argc)
            options.tlsCertificate = argv[++i];
        else if (arg == "--tls-key" && !options.stats && i + 1 < argc)
            options.tlsKey = argv[++i];
        else if (arg == "--db" && !options.stats && i + 1 < argc)
            options.databaseUrl = argv[++i];
        else if (arg == "--db-file" && !options.stats && i + 1 < argc)
            options.databaseUrlFile = argv[++i];
        else
            return false;
        if (!ok)
            return false;
    }
    // A certificate without its key, or a key alone, is a mistake, not a plain-HTTP server.
    if (options.tlsCertificate.empty() != options.tlsKey.empty())
        return false;
    if (!options.databaseUrl.empty() && !options.databaseUrlFile.empty())
        return false;
    return !options.data.empty() && (options.stats || !options.listen.empty());
}

bool SplitListen(const std::string& listen, std::string& host, int& port) {
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size() ||
        listen.size() - colon > 6)
        return false;
    port = 0;
    for (size_t i = colon + 1; i < listen.size(); ++i) {
        if (listen[i] < '0' || listen[i] > '9')
            return false;
        port = port * 10 + (listen[i] - '0');
    }
    host = listen.substr(0, colon);
    return port <= 65535;
}

int PrintStats(const std::string& dataDir) {
    KDirectRavik::KBatchReader reader(0);
    for (const char* schema : Reporter::RavikRecords::kSchemas)
        reader.AddTable(schema);
    std::vector<KCollectStore::DayCount> counts;
    std::string error;
    const std::string path = (std::filesystem::path(dataDir) / KCollectStore::kFileName).string();
    if (KCollectStore::CountByDay(path, reader.Tables(), counts, error) !=
        KCollectStore::kStoreOk) {
        std::fprintf(stderr, "qorvex-server: %s\n", error.c_str());
        return kExitFailed;
    }
    std::printf("table\tday\trecords\n");
    for (const auto& count : counts)
        std::printf("%s\t%s\t%lld\n", count.table.c_str(), count.day.c_str(),
                    static_cast<long long>(count.records));
    return kExitOk;
}

// The database URL of --db or --db-file; empty for SQLite. kExitOk, or the exit status with a
// reason that never holds the password.
int DatabaseUrl(const Options& options, std::string& url, std::string& error) {
    url = options.databaseUrl;
    if (!options.databaseUrlFile.empty()) {
        std::ifstream file(options.databaseUrlFile);
        if (!file || !std::getline(file, url)) {
            error = "cannot read " + options.databaseUrlFile;
            return kExitFailed;
        }
        while (!url.empty() && (url.back() == '\r' || url.back() == ' '))
            url.pop_back();
    }
    if (options.databaseUrl.empty() && options.databaseUrlFile.empty())
        return kExitOk;
    if (!KStorage::IsDatabaseUrl(url)) {
        error = "the database is not a postgresql:// URL: " + KStorage::WithoutPassword(url);
        return kExitUsage;
    }
    return kExitOk;
}

int Serve(const Options& options) {
    std::string databaseUrl;
    std::string urlError;
    if (const int status = DatabaseUrl(options, databaseUrl, urlError); status != kExitOk) {
        std::fprintf(stderr, "qorvex-server: %s\n", urlError.c_str());
        return status;
    }
    std::string host;
    int port = 0;
    if (!SplitListen(options.listen, host, port)) {
        std::fprintf(stderr, "qorvex-server: --listen wants HOST:PORT, not %s\n",
                     options.listen.c_str());
        return kExitUsage;
    }
    // Whatever the server creates is its own: the databases, their logs and the access log.
    umask(077);
    std::string folderError;
    if (!KDataFolder::Prepare(options.data, folderError)) {
        std::fprintf(stderr, "qorvex-server: %s\n", folderError.c_str());
        return kExitFailed;
    }
    const bool everyService = !options.collect && !options.svrid && !options.account;

    // Every thread inherits the blocked signals, so only the waiter below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    KServiceSettings settings;
    settings.Load();
    KQorvexServer server(options.limits);
    if (everyService || options.collect)
        server.AddService(std::make_unique<KCollectService>());
    if (everyService || options.svrid)
        server.AddService(std::make_unique<KSvridService>());
    if (everyService || options.account)
        server.AddService(std::make_unique<KAccountService>());
    std::string error;
    if (!options.tlsCertificate.empty() &&
        !server.UseTls(options.tlsCertificate, options.tlsKey, error)) {
        std::fprintf(stderr, "qorvex-server: %s\n", error.c_str());
        return kExitFailed;
    }
    if (server.Start(settings, KStorage(options.data, databaseUrl), host, port, error) != 0) {
        std::fprintf(stderr, "qorvex-server: %s\n", error.c_str());
        return kExitFailed;
    }
    std::atomic<bool> finished{false};
    std::thread waiter([&server, &signals, &finished] {
        int signal = 0;
        sigwait(&signals, &signal);
        // A signal that comes before the server loop runs would be lost on a server that is not
        // running yet: wait for it to run, then stop it.
        while (!finished) {
            if (server.IsRunning()) {
                server.Stop();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::printf("listening on %s:%d\n", host.c_str(), server.BoundPort());
    std::fflush(stdout);
    const bool served = server.Run();
    finished = true;
    // Wakes the waiter when serving ended without a signal.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return served ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintHelp();
        return 0;
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    return options.stats ? PrintStats(options.data) : Serve(options);
}
