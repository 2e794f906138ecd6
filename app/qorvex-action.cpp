// qorvex-action: what the file managers' context menus run. A program of its own rather than a
// mode of qorvex, because the menus ask it for their items while they open, with no display and
// no window to come, and must not wait for the application's start or become its running
// instance. The selected paths are separate arguments, never one shell string.
//
// For a request it writes the hand-off list and then becomes qorvex (exec), so whoever started
// it waits for the request exactly as for qorvex itself.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

#include "FileManagerAction.h"
#include "FileManagerMenus.h"
#include "HandOff.h"
#include "HandOffContract.h"
#include "LogCategoryNames.h"
#include "Translations.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: qorvex-action menu [--] PATH...\n"
    "       qorvex-action ACTION [--] PATH...\n"
    "       qorvex-action write-menus\n"
    "\n"
    "  menu          print the items the context menu offers for the paths, one a line:\n"
    "                ACTION, a tab, the item's text\n"
    "  ACTION        write SharedData.plist for the paths and start qorvex with the request:\n"
    "                  open           QorPreview://\n"
    "                  extract-to     QorDecompress://      (archives only)\n"
    "                  extract-here   QorDecompress://Here  (archives only)\n"
    "                  compress-to    QorCompress://\n"
    "                  compress-here  QorCompress://Here    (into \"name.zip\" beside them)\n"
    "  write-menus   write this user's Dolphin service menu and Thunar custom actions with\n"
    "                the items switched on in shared.plist\n"
    "\n"
    "Exit status: 0 done (for ACTION, qorvex's own), 1 not done (a path that is no archive\n"
    "for an extract action, a file that cannot be written), 2 a usage error.\n";

// Relative paths are taken against the working folder; nothing else about a name is changed.
QStringList absolutePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments)
        paths << QDir::cleanPath(QDir::current().absoluteFilePath(argument));
    return paths;
}

// The arguments after the command; "--" ends the options, so that a name like "-x" is a path.
std::optional<QStringList> pathArguments(const QStringList& arguments) {
    QStringList rest = arguments.mid(2);
    if (!rest.isEmpty() && rest.constFirst() == QLatin1String("--"))
        return absolutePaths(rest.mid(1));
    for (const QString& argument : rest)
        if (argument.startsWith(u'-'))
            return std::nullopt;
    return absolutePaths(rest);
}

int printMenu(const QStringList& paths) {
    for (FileManagerAction action : FileManagerActions::offeredFor(paths))
        std::printf("%s\t%s\n", qPrintable(FileManagerActions::commandName(action)),
                    qPrintable(FileManagerActions::label(action, paths)));
    return 0;
}

// qorvex beside this program when it is there (the build folder, /usr/bin), else from PATH.
QString qorvexProgram() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/qorvex");
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("qorvex");
}

int runRequest(FileManagerAction action, const QStringList& paths) {
    if (paths.isEmpty()) {
        std::fputs("qorvex-action: no path given\n", stderr);
        return kUsageError;
    }
    if (!FileManagerActions::appliesTo(action, paths)) {
        std::fputs("qorvex-action: only archives can be extracted\n", stderr);
        return kFailed;
    }
    if (!HandOff(action, paths).write()) {
        std::fprintf(stderr, "qorvex-action: cannot write %s\n", HandOffContract::kListFile.data());
        return kFailed;
    }
    const QByteArray program = QFile::encodeName(qorvexProgram());
    const QByteArray url = FileManagerActions::requestUrl(action).toUtf8();
    std::vector<char*> argv = {const_cast<char*>(program.constData()),
                               const_cast<char*>(url.constData()), nullptr};
    ::execvp(argv[0], argv.data());
    std::fprintf(stderr, "qorvex-action: cannot start %s: %s\n", program.constData(),
                 std::strerror(errno));
    return kFailed;
}

} // namespace

int main(int argc, char** argv) {
    platform::LogCategoryNames::acceptFormerNames();
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Translations::install(QLocale());
    if (command == QLatin1String("write-menus") && arguments.size() == 2)
        return FileManagerMenus::writeForUser() ? 0 : kFailed;
    const std::optional<QStringList> paths = pathArguments(arguments);
    const std::optional<FileManagerAction> action = FileManagerActions::fromCommandName(command);
    if (!paths || (command != QLatin1String("menu") && !action)) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    return action ? runRequest(*action, *paths) : printMenu(*paths);
}
