/*
 * Implements the a, x, t, l and i commands. Each one builds its own QCommandLineParser and answers
 * --help or a parse error through ParseOrAnswer. It then checks options and inputs before any job
 * starts, so a bad option gives status 2 and a missing input gives status 1 without any work done.
 * Compress and extract drive a front whose delegate is a shared CliProgress: WaitForJob blocks
 * until the front is idle, and the command then reads the outcomes, failures and problems that
 * CliProgress collected, reports them through CliReport and maps them to an exit status. Passwords
 * come from --password-file first, and otherwise from the terminal when there is one.
 */
#include "CliCommands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "CliArchiveCheck.h"
#include "CliListing.h"
#include "CliProgress.h"
#include "CliReport.h"
#include "CliTerminal.h"
#include "ECompressArchive.h"
#include "EExtractArchive.h"
#include "EListArchive.h"
#include "KNameDecoder.h"

namespace {

// Exit statuses shared by every command; 130 is also returned when a terminal prompt gives no
// answer, not only when Ctrl-C stops a job.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

// Matches on archive and entry only, so the same entry reported again under another cause still
// counts as already printed.
bool IsAmong(const CliFailure& failure, const std::vector<CliFailure>& failures) {
    return std::any_of(failures.begin(), failures.end(), [&](const CliFailure& other) {
        return other.archive == failure.archive && other.entry == failure.entry;
    });
}

// Returns the usage status, so callers can write "return UsageError(...)" after printing.
int UsageError(const QString& message) {
    std::fprintf(stderr, "qorvex-cli: %s\n", message.toUtf8().constData());
    return kExitUsage;
}

// Parses the command's arguments; the exit status when that already ends the command: a usage
// error, or --help answered.
std::optional<int> ParseOrAnswer(QCommandLineParser& parser, const QStringList& arguments) {
    // A parse error wins over --help: "x --bogus --help" prints the error and returns 2.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    if (parser.isSet("help")) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return kExitOk;
    }
    return std::nullopt;
}

// Same shape as UsageError but returns 1, for failures of the inputs rather than of the command
// line.
int Failure(const QString& message) {
    std::fprintf(stderr, "qorvex-cli: %s\n", message.toUtf8().constData());
    return kExitFailed;
}

// The password of --password-file, read before any work is done: none when the option is
// absent. An unreadable file or an empty first line ends the command with the status set: an
// empty password would make an archive without one, or open nothing.
std::optional<QString> PasswordFromFile(const QCommandLineParser& parser, int& status) {
    // Reset first, so a nullopt return with status 0 means the option was absent, and a nullopt
    // return with a nonzero status means the command must end with that status.
    status = kExitOk;
    if (!parser.isSet("password-file"))
        return std::nullopt;
    const QString path = parser.value("password-file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        status = Failure(path + ": cannot read the password file");
        return std::nullopt;
    }
    // Only the first line counts. Trailing CR and LF are chopped, so "secret\r\n" gives "secret",
    // while spaces are kept as part of the password.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        CliReport::emptyPasswordFile(path);
        // An empty first line (or an empty file) is a usage error with status 2, whereas an
        // unreadable file is a failure with status 1.
        status = kExitUsage;
        return std::nullopt;
    }
    return QString::fromUtf8(line);
}

void AddPasswordFile(QCommandLineParser& parser) {
    parser.addOption({"password-file",
                      "The password, from the first line of FILE (not empty). Without it the "
                      "password is asked on the terminal; without a terminal the command "
                      "fails where one is needed.",
                      "FILE"});
}

void AddNameEncoding(QCommandLineParser& parser) {
    parser.addOption({"name-encoding",
                      "Read zip entry names that are not UTF-8 in CHARSET (GB18030, SHIFT_JIS, "
                      "EUC-KR, CP437, ...) instead of guessing it.",
                      "CHARSET"});
}

// The charset of --name-encoding for every archive of the command; a usage error for one that
// is not known.
std::optional<int> ApplyNameEncoding(const QCommandLineParser& parser) {
    if (!parser.isSet("name-encoding"))
        return std::nullopt;
    const QString charset = parser.value("name-encoding");
    // An empty charset is refused without calling ForceCharset; a false from ForceCharset is
    // reported as an unknown name. A nullopt return means carry on.
    if (charset.isEmpty() || !KNameDecoder::ForceCharset(charset.toStdString()))
        return UsageError("unknown --name-encoding: " + charset);
    return std::nullopt;
}

// Lists an archive for a command, asking for the password of encrypted names like the job
// would: from the file, else on the terminal, else not at all. asked: what the terminal gave.
std::shared_ptr<EListArchive> ListForCommand(const QString& archive,
                                             const std::optional<QString>& filePassword,
                                             std::optional<QString>& asked) {
    auto lister = EListArchive::create();
    // The lambda captures archive, filePassword and asked by reference. It is cleared right after
    // ListArchive, so the returned lister keeps no question pointing at the caller's variables.
    lister->setPasswordQuestion([&]() -> std::optional<QString> {
        // A file password is always returned, and the terminal is never asked.
        if (filePassword)
            return filePassword;
        if (!CliTerminal::isInteractive())
            return std::nullopt;
        // Recorded so the caller can hand the terminal's answer to the later job instead of asking
        // twice; it stays nullopt when the prompt gives nothing.
        asked = CliTerminal::askSecret(CliReport::passwordPrompt(archive));
        return asked;
    });
    lister->ListArchive(archive);
    lister->setPasswordQuestion({});
    return lister;
}

// The entries asked for that the listing lacks; folders count with or without their "/".
QStringList MissingEntries(const QorFileList& listed, const QStringList& wanted) {
    // Trailing slashes are stripped on both sides, so a wanted "docs/" matches a listed "docs" and
    // the other way round.
    QSet<QString> paths;
    for (const QorFileDataPtr& entry : listed) {
        QString path = entry->fileFullPath();
        while (path.endsWith('/'))
            path.chop(1);
        paths.insert(path);
    }
    QStringList missing;
    for (QString entry : wanted) {
        while (entry.endsWith('/'))
            entry.chop(1);
        // Missing entries are returned in their stripped form, and a repeated wanted entry is
        // reported once for each time it was given.
        if (!paths.contains(entry))
            missing << entry;
    }
    return missing;
}

// Missing inputs are reported before any job starts.
std::optional<QString> FirstMissing(const QStringList& paths) {
    for (const QString& path : paths) {
        // QFileInfo::exists follows links, so a dangling symlink would count as missing; the
        // isSymLink test accepts it as an input. Only the first missing path is returned.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return std::nullopt;
}

// Resolved against the current folder here, before any job runs.
QStringList Absolute(const QStringList& paths) {
    QStringList absolute;
    for (const QString& path : paths)
        absolute << QFileInfo(path).absoluteFilePath();
    return absolute;
}

// Waits for the job of a front to end, stopping it on Ctrl-C; then for the last notifications.
// The job's end and Ctrl-C each wake the wait at once: a poll would add its slice to a stop and
// take a core from the job on every wake-up.
template <class Front> bool WaitForJob(Front& front, CliProgress& progress) {
    // exchange lets repeated Ctrl-C presses call StopArchive only once.
    std::atomic<bool> stopped{false};
    CliTerminal::onInterrupt([&] {
        if (!stopped.exchange(true))
            front.StopArchive();
    });
    front.waitUntilIdle();
    // The handler is removed before stopped and front go out of scope, since it captures both by
    // reference.
    CliTerminal::onInterrupt({});
    // waitForDone waits for every task of the global pool, not only the tasks of this job.
    QThreadPool::globalInstance()->waitForDone();
    progress.finish();
    // False whenever Ctrl-C was pressed during the wait, even if the job ended by itself right
    // after.
    return !stopped;
}

// At least one archive ended, and every one that ended succeeded.
bool AllSucceeded(const std::vector<EJobOutcome>& outcomes) {
    // The emptiness test is needed because all_of on no outcomes would be true.
    return !outcomes.empty() &&
           std::all_of(outcomes.begin(), outcomes.end(), [](const EJobOutcome& outcome) {
               return outcome.kind == KOutcome::Succeeded;
           });
}

void AddHelp(QCommandLineParser& parser, const QString& description) {
    parser.setApplicationDescription(description);
    parser.addHelpOption();
}

} // namespace

int CliCommands::compress(const QStringList& arguments) {
    QCommandLineParser parser;
    AddHelp(parser, "Compress files and folders into ARCHIVE (the format follows its extension; "
                    "without one, .zip for --fast, .7z otherwise).");
    parser.addOption({"fast", "Level 1 (zip when ARCHIVE has no extension)."});
    parser.addOption({"smallest", "Level 9."});
    parser.addOption({"level", "Level N, 0 to 9.", "N"});
    parser.addOption({"volume",
                      "Split into volumes: a label of the volume list (\"512KB-附件 小\" ... "
                      "\"7.96GB-双层DVD\", or just \"25MB\") or a plain number of megabytes.",
                      "LABEL"});
    parser.addOption({"password", "Ask for a password (twice, without echo)."});
    parser.addOption(
        {"password-file", "Read the password from the first line of FILE (not empty).", "FILE"});
    parser.addOption({"encrypt-names", "Encrypt the file names too, so that even listing the "
                                       "archive asks for the password (7z with a password)."});
    parser.addOption(
        {"alone", "One archive per input, each named after it, into DIR (zip, level 1).", "DIR"});
    parser.addPositionalArgument("ARCHIVE", "The archive to create (not with --alone).");
    parser.addPositionalArgument("FILE", "Files and folders to add.", "FILE...");
    if (const std::optional<int> answered = ParseOrAnswer(parser, arguments))
        return *answered;

    const bool alone = parser.isSet("alone");
    QStringList positional = parser.positionalArguments();
    // With --alone every positional is an input, so one is enough; otherwise the first positional
    // is the archive and at least one file must follow.
    if (positional.size() < (alone ? 1 : 2))
        return UsageError("a needs an archive and at least one file (see a --help)");
    // takeFirst removes the archive from positional, so files holds only the inputs.
    const QString target =
        QFileInfo(alone ? parser.value("alone") : positional.takeFirst()).absoluteFilePath();
    const QStringList files = Absolute(positional);
    if (const auto missing = FirstMissing(files))
        return Failure(*missing + ": no such file or folder");

    std::optional<uint> level;
    if (parser.isSet("level")) {
        bool ok = false;
        // toUInt sets ok to false for negatives and non-numbers; "10" parses but fails the range
        // test.
        level = parser.value("level").toUInt(&ok);
        if (!ok || *level > 9)
            return UsageError("--level takes a number from 0 to 9");
    }
    // The bools add up as integers: "--fast --level 3" gives 2 and a usage error. A bad --level
    // value is reported before this check.
    if (parser.isSet("fast") + parser.isSet("smallest") + parser.isSet("level") > 1)
        return UsageError("choose one of --fast, --smallest and --level");
    // The same volume sizes as the pop-up's, found by the size in the label.
    const QString volume = parser.value("volume");
    std::optional<quint64> volumeBytes;
    if (!volume.isEmpty()) {
        volumeBytes = ECompressArchive::VolumeBytes(volume, ECompressArchive::SizeUnit::Megabytes);
        if (!volumeBytes)
            return UsageError("unknown volume size: " + volume);
    }

    int status = kExitOk;
    // An absent option gives an empty password, which means no password from here on.
    QString password = PasswordFromFile(parser, status).value_or(QString());
    if (status != kExitOk)
        return status;
    // --password is ignored when --password-file is given.
    if (!parser.isSet("password-file") && parser.isSet("password")) {
        if (!CliTerminal::isInteractive())
            return UsageError("--password needs a terminal; use --password-file in scripts");
        const std::optional<QString> first = CliTerminal::askSecret("Password: ");
        const std::optional<QString> second = CliTerminal::askSecret("Password again: ");
        // A prompt that returns nothing ends the command with 130, like Ctrl-C.
        if (!first || !second)
            return kExitInterrupted;
        if (*first != *second)
            return UsageError("the passwords differ");
        password = *first;
    }
    // --fast and --encrypt-names are not refused here; --alone with --encrypt-names is refused
    // below.
    if (alone && (!password.isEmpty() || level || volumeBytes || parser.isSet("smallest")))
        return UsageError("--alone makes zip archives at level 1 without password or volumes");
    // Precedence: an explicit --level, then --fast, then --smallest, then 5.
    const uint chosenLevel =
        level.value_or(parser.isSet("fast")       ? ECompressArchive::kFasterLevel
                       : parser.isSet("smallest") ? ECompressArchive::kMinimumLevel
                                                  : 5);
    const bool encryptNames = parser.isSet("encrypt-names");
    if (encryptNames && password.isEmpty())
        return UsageError("--encrypt-names needs a password (--password or --password-file)");
    // The check runs on the path that ArchivePathFor derives for the chosen level, because without
    // an extension the format depends on the level.
    if (encryptNames && (alone || !ECompressArchive::ArchivePathFor(target, chosenLevel)
                                       .endsWith(QLatin1String(".7z"), Qt::CaseInsensitive)))
        return UsageError("--encrypt-names needs a 7z archive");

    // Compression needs no overwrite answer or password from the delegate, so both are nullopt.
    auto progress = std::make_shared<CliProgress>(std::nullopt, std::nullopt);
    auto front = ECompressArchive::create();
    front->setDelegate(std::static_pointer_cast<EECompressArchiveDelegate>(progress));
    // --alone has its own entry point. Any level, volume or name encryption goes through the
    // custom call, while plain --fast and --smallest use their dedicated calls. The default is the
    // custom call at level 5 without volumes.
    if (alone)
        front->CompressArchiveStandAlone(target, files);
    else if (level || volumeBytes || encryptNames)
        front->CompressArchiveCustom(target, files,
                                     {chosenLevel, volumeBytes, password, false, encryptNames});
    else if (parser.isSet("fast"))
        front->CompressArchiveFaster(target, files, password);
    else if (parser.isSet("smallest"))
        front->CompressArchiveMinimum(target, files, password);
    else
        front->CompressArchiveCustom(target, files, {5, std::nullopt, password, false});
    // An interrupted job returns 130 before any report is printed.
    if (!WaitForJob(*front, *progress))
        return kExitInterrupted;
    const std::vector<CliFailure> skipped = progress->skippedSources();
    // Skipped sources are reported whether or not the archive succeeded.
    CliReport::skippedSources(skipped);
    if (!AllSucceeded(progress->outcomes())) {
        const std::vector<CliFailure> failures = progress->archiveFailures();
        // With no failed or cancelled outcome (for example, no outcome at all), a generic Unknown
        // failure on the target still gives the user one line.
        if (failures.empty())
            CliReport::compressionFailed(CliFailure{KFailureCause::Unknown, target, QString()});
        for (const CliFailure& failure : failures)
            CliReport::compressionFailed(failure);
        return kExitFailed;
    }
    // Written without some sources: a script must see that the archive is not all it asked for.
    return skipped.empty() ? kExitOk : kExitFailed;
}

int CliCommands::extract(const QStringList& arguments) {
    QCommandLineParser parser;
    AddHelp(parser, "Extract archives (whole, or the chosen entries of one archive).");
    parser.addOption({"o", "Extract into DIR (default: the current folder).", "DIR"});
    parser.addOption(
        {"entry", "Extract only this entry (its path inside the archive); repeatable.", "PATH"});
    parser.addOption({"overwrite",
                      "Answer every conflict: rename (keep both), replace or skip. "
                      "Without it the question is asked on the terminal; without a "
                      "terminal the file is skipped.",
                      "rename|replace|skip"});
    AddPasswordFile(parser);
    AddNameEncoding(parser);
    parser.addPositionalArgument("ARCHIVE", "Archives to extract.", "ARCHIVE...");
    if (const std::optional<int> answered = ParseOrAnswer(parser, arguments))
        return *answered;
    const QStringList archives = Absolute(parser.positionalArguments());
    if (archives.isEmpty())
        return UsageError("x needs at least one archive (see x --help)");
    const QStringList entries = parser.values("entry");
    // Entry paths refer to a single archive, so they cannot be spread over several.
    if (!entries.isEmpty() && archives.size() != 1)
        return UsageError("--entry needs exactly one archive");
    std::optional<KOverwriteAnswer> overwrite;
    if (parser.isSet("overwrite")) {
        const QString mode = parser.value("overwrite");
        // rename maps to KeepBoth, replace to OverwriteAll and skip to SkipAll, so the answer
        // covers every conflict of the job.
        if (mode == "rename")
            overwrite = KOverwriteAnswer::KeepBoth;
        else if (mode == "replace")
            overwrite = KOverwriteAnswer::OverwriteAll;
        else if (mode == "skip")
            overwrite = KOverwriteAnswer::SkipAll;
        else
            return UsageError("--overwrite takes rename, replace or skip");
    }
    // Checked after the options, so a usage error wins over a missing archive.
    if (const auto missing = FirstMissing(archives))
        return Failure(*missing + ": no such file");
    int status = kExitOk;
    // May stay nullopt; CliProgress then asks on the terminal, or gives up without one.
    std::optional<QString> password = PasswordFromFile(parser, status);
    if (status != kExitOk)
        return status;
    if (const std::optional<int> refused = ApplyNameEncoding(parser))
        return *refused;
    if (!entries.isEmpty()) {
        // Nothing is extracted when an entry asked for is not in the archive; an archive that
        // does not list is left to the job, which says why.
        std::optional<QString> asked;
        const QorFileList listed = ListForCommand(archives.front(), password, asked)->getListFile();
        // The file password wins; otherwise the terminal answer from the listing is reused, so the
        // job does not ask again.
        if (!password)
            password = asked;
        const QStringList missing = MissingEntries(listed, entries);
        if (!listed.isEmpty() && !missing.isEmpty()) {
            for (const QString& entry : missing)
                CliReport::missingEntry(archives.front(), entry);
            return kExitFailed;
        }
    }
    // Defaults to the current folder and is made absolute here.
    const QString outDir =
        QFileInfo(parser.isSet("o") ? parser.value("o") : QDir::currentPath()).absoluteFilePath();

    auto progress = std::make_shared<CliProgress>(overwrite, password);
    auto front = EExtractArchive::create();
    front->setDelegate(std::static_pointer_cast<EExtractArchiveDelegate>(progress));
    // A start that is refused is treated as bad usage, with status 2.
    if (front->ExtractArchive(outDir, archives, entries) == EJobStart::Refused)
        return UsageError("nothing to extract");
    if (!WaitForJob(*front, *progress))
        return kExitInterrupted;
    // Problems and per-entry failures are printed before the per-archive lines.
    CliReport::archiveProblems(progress->archiveProblems());
    const std::vector<CliFailure> entryFailures = progress->entryFailures();
    CliReport::entryFailures(entryFailures);
    const std::vector<EJobOutcome> outcomes = progress->outcomes();
    const std::vector<CliFailure> failures = progress->archiveFailures();
    for (const CliFailure& failure : failures) {
        // Given up for want of a password: that is the whole story.
        if (failure.cause == KFailureCause::Cancelled && progress->passwordUnavailable()) {
            CliReport::passwordNeeded(failure.archive);
            continue;
        }
        // An entry the archive ended in (a full disk) has had no line of its own yet.
        if (!failure.entry.isEmpty() && !IsAmong(failure, entryFailures))
            CliReport::entryFailures({failure});
        CliReport::extractionFailed(failure);
    }
    // An archive without an outcome makes the status 1 even when no failure was recorded: 3
    // archives with 2 outcomes gives 1.
    const bool allEnded = outcomes.size() == static_cast<size_t>(archives.size());
    return allEnded && failures.empty() ? kExitOk : kExitFailed;
}

int CliCommands::test(const QStringList& arguments) {
    QCommandLineParser parser;
    AddHelp(parser, "Test ARCHIVE: decode every entry and check its CRC, writing nothing.");
    AddPasswordFile(parser);
    AddNameEncoding(parser);
    parser.addPositionalArgument("ARCHIVE", "The archive to test.");
    if (const std::optional<int> answered = ParseOrAnswer(parser, arguments))
        return *answered;
    if (parser.positionalArguments().size() != 1)
        return UsageError("t needs one archive (see t --help)");
    const QString archive = QFileInfo(parser.positionalArguments().front()).absoluteFilePath();
    // A folder is refused before the password file is read or any job starts.
    if (QFileInfo(archive).isDir()) {
        CliReport::notAnArchiveFile(archive);
        return kExitFailed;
    }
    int status = kExitOk;
    const std::optional<QString> password = PasswordFromFile(parser, status);
    if (status != kExitOk)
        return status;
    if (const std::optional<int> refused = ApplyNameEncoding(parser))
        return *refused;

    auto progress = std::make_shared<CliProgress>(std::nullopt, password);
    auto front = EExtractArchive::create();
    front->setDelegate(std::static_pointer_cast<EExtractArchiveDelegate>(progress));
    front->TestArchive({archive});
    if (!WaitForJob(*front, *progress))
        return kExitInterrupted;
    CliReport::archiveProblems(progress->archiveProblems());
    CliReport::entryFailures(progress->entryFailures());
    // Checked before the failures, so an archive given up for want of a password gets only the
    // password line.
    if (progress->passwordUnavailable()) {
        CliReport::passwordNeeded(archive);
        return kExitFailed;
    }
    const std::vector<CliFailure> failed = progress->archiveFailures();
    if (!failed.empty()) {
        // Only one archive is tested, so the first failure is the one to report.
        CliReport::testFailed(failed.front());
        return kExitFailed;
    }
    const std::vector<EJobOutcome> outcomes = progress->outcomes();
    // The job must report exactly one outcome, and it must be a success; anything else is reported
    // as an Unknown failure.
    if (outcomes.size() != 1 || !AllSucceeded(outcomes)) {
        CliReport::testFailed({KFailureCause::Unknown, archive, QString()});
        return kExitFailed;
    }
    CliReport::testPassed(archive);
    return kExitOk;
}

int CliCommands::list(const QStringList& arguments) {
    QCommandLineParser parser;
    AddHelp(parser, "List the entries of ARCHIVE: path, D for a folder, size and time (none "
                    "for an entry without one).");
    parser.addOption({"tree", "The entries as a tree below the archive (name, size, type, time)."});
    AddPasswordFile(parser);
    AddNameEncoding(parser);
    parser.addPositionalArgument("ARCHIVE", "The archive to list.");
    if (const std::optional<int> answered = ParseOrAnswer(parser, arguments))
        return *answered;
    if (parser.positionalArguments().size() != 1)
        return UsageError("l needs one archive (see l --help)");
    // Used as given: ListForCommand and CliArchiveCheck receive the relative path, while printTree
    // makes its own absolute root.
    const QString path = parser.positionalArguments().front();
    int status = kExitOk;
    const std::optional<QString> password = PasswordFromFile(parser, status);
    if (status != kExitOk)
        return status;
    if (const std::optional<int> refused = ApplyNameEncoding(parser))
        return *refused;

    std::optional<QString> asked;
    const std::shared_ptr<EListArchive> lister = ListForCommand(path, password, asked);
    const QorFileList entries = lister->getListFile();
    // Nothing listed after a password question means either that no password was available (no
    // file and no terminal) or that the password given was rejected.
    if (entries.isEmpty() && lister->passwordAsked()) {
        if (!password && !CliTerminal::isInteractive())
            CliReport::passwordNeeded(path);
        else
            CliReport::wrongPassword(path);
        return kExitFailed;
    }
    // An unreadable archive lists nothing, like an empty one; the open test tells them apart.
    if (entries.isEmpty() && CliArchiveCheck::run(path) != kExitOk)
        return kExitFailed;
    if (parser.isSet("tree"))
        CliListing::printTree(path, entries);
    else
        CliListing::printFlat(entries);
    // Problems are reported after the listing is printed, and the status follows the return of
    // CliReport::archiveProblems.
    std::vector<CliProblem> problems;
    for (const KArchiveProblem problem : lister->problems())
        problems.push_back({problem, path});
    return CliReport::archiveProblems(problems) ? kExitFailed : kExitOk;
}

int CliCommands::formats(const QStringList& arguments) {
    QCommandLineParser parser;
    AddHelp(parser, "Show the archive formats of the engine: name, rw when it can also write "
                    "them, and their extensions.");
    if (const std::optional<int> answered = ParseOrAnswer(parser, arguments))
        return *answered;
    // Positional arguments are refused rather than ignored.
    if (!parser.positionalArguments().isEmpty())
        return UsageError("i takes no arguments (see i --help)");
    return CliListing::printFormats() ? kExitOk : kExitFailed;
}
