// qorvex-cli: the engine bridge from a terminal.
//
//   qorvex-cli a [OPTIONS] ARCHIVE FILE...   compress
//   qorvex-cli x [OPTIONS] ARCHIVE...        extract
//   qorvex-cli t ARCHIVE                     test every entry
//   qorvex-cli l ARCHIVE                     list the entries of an archive
//   qorvex-cli l --tree ARCHIVE              the entries folded into a tree below the archive
//   qorvex-cli i                             the formats the engine registers
//
// Exit status: 0 success, 1 a failed archive, 2 bad usage, 130 stopped with Ctrl-C.
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <string>

#include "CliArchiveCheck.h"
#include "CliCommands.h"
#include "CliReport.h"
#include "CliTerminal.h"
#include "EListArchive.h"
#include "FrontLog.h"
#include "IQorArchive.h"
#include "KFormatRegistry.h"
#include "KStringConvert.h"
#include "QorFileData.h"
#include "Translations.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The runner's code for a folder given as an archive.

void PrintUsage(FILE* out) {
    std::fputs(
        "usage: qorvex-cli a [OPTIONS] ARCHIVE FILE...   compress (a --help for the options)\n"
        "       qorvex-cli x [OPTIONS] ARCHIVE...        extract (x --help for the options)\n"
        "       qorvex-cli t ARCHIVE                     test every entry of an archive\n"
        "       qorvex-cli l ARCHIVE          list an archive (path, D for a folder, size, "
        "time)\n"
        "       qorvex-cli l --tree ARCHIVE   the archive as a tree (name, size, type, "
        "time)\n"
        "       qorvex-cli i                  show the archive formats and their "
        "extensions\n"
        "exit status: 0 success, 1 a failed archive, 2 bad usage, 130 stopped with Ctrl-C\n",
        out);
}

// Collects the output in large blocks: a listing can have hundreds of thousands of lines.
class Output {
public:
    ~Output() { Flush(); }
    Output& operator<<(const QString& text) { return Append(text.toUtf8().toStdString()); }
    Output& operator<<(const char* text) { return Append(text); }
    Output& operator<<(unsigned long long number) { return Append(std::to_string(number)); }
    void Flush() {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
    }

private:
    Output& Append(const std::string& text) {
        m_buffer += text;
        if (m_buffer.size() > (1u << 20))
            Flush();
        return *this;
    }

    std::string m_buffer;
};

void PrintFlat(const QorFileList& entries) {
    Output out;
    for (const QorFileDataPtr& entry : entries) {
        out << entry->fileFullPath() << "\t" << (entry->isDirectory() ? "D" : "-") << "\t"
            << static_cast<unsigned long long>(entry->byteSize()) << "\t"
            << entry->fileModificationDate() << "\n";
    }
}

void PrintNode(Output& out, const QorFileData& node, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ').c_str() << node.fileName() << "\t"
        << node.fileSize() << "\t" << node.fileType() << "\t" << node.fileModificationDate()
        << "\n";
    for (const QorFileDataPtr& child : node.children())
        PrintNode(out, *child, depth + 1);
}

void PrintTree(const QString& archivePath, const QorFileList& entries) {
    const QorFileDataPtr root =
        QorFileData::initWithUrl(QUrl::fromLocalFile(QFileInfo(archivePath).absoluteFilePath()));
    for (const QorFileDataPtr& entry : entries)
        root->addChild(entry);
    Output out;
    PrintNode(out, *root, 0);
}

int List(const char* archivePath, bool asTree) {
    const QString path = QString::fromUtf8(archivePath);
    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    lister->ListArchive(path);
    const QorFileList entries = lister->getListFile();
    if (entries.isEmpty()) {
        // An unreadable archive lists nothing, like an empty one; the test tells them apart.
        const int status = CliArchiveCheck::run(path);
        if (status != kExitOk)
            return status;
    }
    if (asTree)
        PrintTree(path, entries);
    else
        PrintFlat(entries);
    std::vector<CliProblem> problems;
    for (const KArchiveProblem problem : lister->problems())
        problems.push_back({problem, path});
    std::fflush(stdout);
    return CliReport::archiveProblems(problems) ? kExitFailed : kExitOk;
}

int Info() {
    const std::vector<KFormatInfo> formats = KFormatRegistry::Formats();
    if (formats.empty()) {
        std::fputs("qorvex-cli: the archive engine has no formats\n", stderr);
        return kExitFailed;
    }
    for (const KFormatInfo& format : formats) {
        std::string extensions;
        for (const std::string& ext : format.extensions)
            extensions += (extensions.empty() ? "" : " ") + ext;
        std::printf("%-10s %s  %s\n", format.name.c_str(), format.canWrite ? "rw" : "r-",
                    extensions.c_str());
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The fronts word their progress texts in the interface language, as in the windows.
    Translations::install(QLocale());
    installEngineLog();
    CliTerminal::catchInterrupt();
    if (argc >= 2) {
        using Command = int (*)(const QStringList&);
        const std::vector<std::pair<const char*, Command>> jobs = {
            {"a", &CliCommands::compress}, {"x", &CliCommands::extract}, {"t", &CliCommands::test}};
        for (const auto& [name, command] : jobs) {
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
    if (argc == 3 && !std::strcmp(argv[1], "l"))
        return List(argv[2], false);
    if (argc == 4 && !std::strcmp(argv[1], "l") && !std::strcmp(argv[2], "--tree"))
        return List(argv[3], true);
    if (argc == 2 && !std::strcmp(argv[1], "i"))
        return Info();
    PrintUsage(stderr);
    return kExitUsage;
}
