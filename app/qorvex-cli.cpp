// qorvex-cli: the engine bridge from a terminal.
//
//   qorvex-cli a [OPTIONS] ARCHIVE FILE...   compress
//   qorvex-cli x [OPTIONS] ARCHIVE...        extract
//   qorvex-cli t [OPTIONS] ARCHIVE           test every entry
//   qorvex-cli l [OPTIONS] ARCHIVE           list the entries of an archive (--tree: as a tree)
//   qorvex-cli i                             the formats the engine registers
//
// Exit status: 0 success, 1 a failed archive, 2 bad usage, 130 stopped with Ctrl-C.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "CliCommands.h"
#include "CliTerminal.h"
#include "FrontLog.h"
#include "LogCategoryNames.h"
#include "Translations.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

void PrintUsage(FILE* out) {
    std::fputs(
        "usage: qorvex-cli a [OPTIONS] ARCHIVE FILE...   compress (a --help for the options)\n"
        "       qorvex-cli x [OPTIONS] ARCHIVE...        extract (x --help for the options)\n"
        "       qorvex-cli t [OPTIONS] ARCHIVE           test every entry of an archive\n"
        "       qorvex-cli l [OPTIONS] ARCHIVE           list an archive (path, D for a folder, "
        "size, time)\n"
        "       qorvex-cli l --tree ARCHIVE              the archive as a tree (name, size, "
        "type, time)\n"
        "       qorvex-cli i                             show the archive formats and their "
        "extensions\n"
        "exit status: 0 success, 1 a failed archive, 2 bad usage, 130 stopped with Ctrl-C\n",
        out);
}

} // namespace

int main(int argc, char** argv) {
    platform::LogCategoryNames::acceptFormerNames();
    QCoreApplication app(argc, argv);
    // The fronts word their progress texts in the interface language, as in the windows.
    Translations::install(QLocale());
    installEngineLog();
    CliTerminal::catchInterrupt();
    if (argc >= 2) {
        using Command = int (*)(const QStringList&);
        const std::vector<std::pair<const char*, Command>> commands = {
            {"a", &CliCommands::compress},
            {"x", &CliCommands::extract},
            {"t", &CliCommands::test},
            {"l", &CliCommands::list},
            {"i", &CliCommands::formats}};
        for (const auto& [name, command] : commands) {
            if (!std::strcmp(argv[1], name)) {
                QStringList arguments = QCoreApplication::arguments().mid(1);
                arguments[0] = QStringLiteral("qorvex-cli ") + name;
                return command(arguments);
            }
        }
    }
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        PrintUsage(stdout);
        return kExitOk;
    }
    PrintUsage(stderr);
    return kExitUsage;
}
