/*
 * Turns the application's extraction and test requests into KExtractCallBackPreviewer jobs and
 * relays each job's callbacks to the delegate. Each request is checked first and refused without
 * telling the delegate anything; accepted ones go through Start or straight to StartJob, and the
 * job is given shared_from_this, so the front must be made by create. The overwrite and password
 * questions and the output-path notice call the delegate directly and return its answer, with a
 * fixed fallback when there is no delegate. Entry failures, archive problems and waits are handed
 * to post as lambdas holding their own QString copies.
 */
#include "EExtractArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ExtractFolder.h"
#include "FrontLog.h"
#include "OCUtil.h"

namespace {

// Converts to the wide strings the job takes, keeping the list's order.
std::vector<std::wstring> Wide(const QStringList& texts) {
    std::vector<std::wstring> wide;
    for (const QString& text : texts)
        wide.push_back(text.toStdWString());
    return wide;
}

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

EExtractArchive::EExtractArchive(Token) {}

EExtractArchive::~EExtractArchive() {
    qCDebug(lcFronts) << "extraction front destroyed";
}

// Integer division truncates: 524288 gives "512 KB/s", exactly 1048576 still gives "1024 KB/s",
// and 3145728 gives "3 MB/s".
QString EExtractArchive::SpeedText(int32_t bytesPerSecond) {
    if (bytesPerSecond <= 1048576)
        return tr("%1：%2 KB/s").arg(tr("速度")).arg(bytesPerSecond / 1024);
    return tr("%1：%2 MB/s").arg(tr("速度")).arg(bytesPerSecond / 1048576);
}

QString EExtractArchive::RemainText(int32_t seconds) {
    return tr("%1：%2").arg(tr("剩余时间"), OCUtil::getLastTime(seconds, true));
}

EJobStart EExtractArchive::ExtractArchive(const QString& outDir, const QStringList& archives) {
    if (outDir.isEmpty() || archives.isEmpty())
        return EJobStart::Refused;
    // An empty entry list means every entry of every archive.
    Start(outDir, archives, {});
    return EJobStart::Started;
}

EJobStart EExtractArchive::ExtractArchive(const QString& outDir, const QStringList& archives,
                                          const QStringList& entries) {
    // No entries means whole archives, so the two-argument overload applies its own checks.
    if (entries.isEmpty())
        return ExtractArchive(outDir, archives);
    // Entries name paths inside one archive.
    if (outDir.isEmpty() || archives.size() != 1)
        return EJobStart::Refused;
    Start(outDir, archives, entries);
    return EJobStart::Started;
}

EJobStart EExtractArchive::ExtractArchiveIntoItsFolder(const QString& folder,
                                                       const QString& archive) {
    if (folder.isEmpty() || archive.isEmpty())
        return EJobStart::Refused;
    // The archive's own name goes to the job as the root folder to drop, so a top folder of that
    // name is not nested again inside folder.
    Start(folder, {archive}, {}, ExtractFolder::nameOf(archive));
    return EJobStart::Started;
}

EJobStart EExtractArchive::TestArchive(const QStringList& archives) {
    if (archives.isEmpty())
        return EJobStart::Refused;
    // Tests take no output folder and no entries; the TestOnly tag marks the job as a test.
    StartJob([&] {
        return std::make_unique<KExtractCallBackPreviewer>(shared_from_this(), Wide(archives),
                                                           KExtractCallBackPreviewer::TestOnly{});
    });
    return EJobStart::Started;
}

void EExtractArchive::Start(const QString& outDir, const QStringList& archives,
                            const QStringList& entries, const QString& droppedRoot) {
    StartJob([&] {
        auto job = std::make_unique<KExtractCallBackPreviewer>(
            shared_from_this(), outDir.toStdWString(), Wide(archives), Wide(entries));
        // Every start sets the dropped root; ordinary extractions pass the default empty string
        // the same way.
        job->DropRootFolder(droppedRoot.toStdWString());
        return job;
    });
}

void EExtractArchive::NotifyOutPath(const std::string& outDir, bool isMultipleFile) {
    // Without a delegate the notice is dropped.
    if (auto target = delegate())
        target->NotifyCurrentExtractOutPath(Text(outDir), isMultipleFile);
}

KOverwriteAnswer EExtractArchive::AskOverwrite(const std::string& existName,
                                               const std::string& existTime, uint64_t existSize,
                                               const std::string& newName,
                                               const std::string& newTime, uint64_t newSize) {
    if (auto target = delegate())
        return target->AskOverwrite(Text(existName), Text(existTime), existSize, Text(newName),
                                    Text(newTime), newSize);
    // With no delegate the file is skipped, the same answer the delegate's default gives.
    return KOverwriteAnswer::Skip;
}

std::optional<std::string> EExtractArchive::CryptoGetTextPassword(const std::string& archivePath,
                                                                  KPasswordTry attempt) {
    // Three results: no delegate tries the empty password, a declined answer (nullopt) is passed
    // on as none, and a given password is converted to UTF-8.
    auto target = delegate();
    if (!target)
        return std::string();
    const std::optional<QString> answer = target->CryptoGetTextPassword(Text(archivePath), attempt);
    if (!answer)
        return std::nullopt;
    return answer->toStdString();
}

void EExtractArchive::DeleteFileW(const std::string& path) {
    const QString target = Text(path);
    const QFileInfo info(target);
    // A dangling link fails exists() but is still there to remove, so it is checked on its own.
    if (!info.exists() && !info.isSymLink()) {
        qCDebug(lcFronts) << "nothing to remove at" << target;
        return;
    }
    QFile file(target);
    // Only a real folder is removed recursively; a link to a folder is removed as the link itself
    // through QFile.
    const bool removed =
        info.isDir() && !info.isSymLink() ? QDir(target).removeRecursively() : file.remove();
    if (removed)
        qCDebug(lcFronts) << "removed the partial output" << target;
    else
        qCDebug(lcFronts) << "cannot remove the partial output" << target << file.errorString();
}

void EExtractArchive::NotifyEntryFailure(KFailureCause cause, const std::string& archive,
                                         const std::string& entry) {
    // The strings are converted here and captured by value, so the posted call does not depend on
    // the caller's std::string arguments once this returns.
    post([cause, archivePath = Text(archive),
          entryPath = Text(entry)](EExtractArchiveDelegate& target) {
        target.NotifyEntryFailure(cause, archivePath, entryPath);
    });
}

void EExtractArchive::NotifyArchiveProblem(KArchiveProblem problem, const std::string& archive) {
    post([problem, archivePath = Text(archive)](EExtractArchiveDelegate& target) {
        target.NotifyArchiveProblem(problem, archivePath);
    });
}

void EExtractArchive::NotifyQuestionWait(KQuestionWait wait) {
    post([wait](EExtractArchiveDelegate& target) { target.NotifyQuestionWait(wait); });
}
