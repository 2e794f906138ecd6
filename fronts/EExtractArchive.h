// Starts extractions for the application: whole archives into a folder, or chosen entries of one
// archive. Converts the request, runs the extraction job, passes the job's questions to its
// delegate, and deletes what the job asks; the job's lifecycle and progress texts follow
// EArchiveFront.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>

#include "EArchiveFront.h"
#include "EExtractArchiveDelegate.h"
#include "EJobStart.h"
#include "KExtractCallBackPreviewer.h"
#include "KExtractFront.h"

class EExtractArchive final
    : public EArchiveFront<EExtractArchive, KExtractFront, KExtractCallBackPreviewer,
                           EExtractArchiveDelegate> {
    Q_DECLARE_TR_FUNCTIONS(EExtractArchive)
    struct Token {};

public:
    // The job keeps a strong reference to its front, so fronts live in shared_ptr.
    static std::shared_ptr<EExtractArchive> create() {
        return std::make_shared<EExtractArchive>(Token{});
    }
    explicit EExtractArchive(Token);
    ~EExtractArchive() override;

    // Refused for a missing destination or no archives, telling the delegate nothing.
    EJobStart ExtractArchive(const QString& outDir, const QStringList& archives);
    // Chosen entries of exactly one archive, written below outDir under their full paths;
    // without entries the whole archives.
    EJobStart ExtractArchive(const QString& outDir, const QStringList& archives,
                             const QStringList& entries);

    // One archive into the folder made for it (ExtractFolder::freePathIn): a top folder of the
    // archive's own name that holds every entry is not made a second time inside. Refused for a
    // missing folder or archive.
    EJobStart ExtractArchiveIntoItsFolder(const QString& folder, const QString& archive);

    // Tests the archives: every entry decoded and checked, nothing written. Refused without
    // archives.
    EJobStart TestArchive(const QStringList& archives);

    void NotifyOutPath(const std::string& outDir, bool isMultipleFile) override;
    KOverwriteAnswer AskOverwrite(const std::string& existName, const std::string& existTime,
                                  uint64_t existSize, const std::string& newName,
                                  const std::string& newTime, uint64_t newSize) override;
    std::optional<std::string> CryptoGetTextPassword(const std::string& archivePath,
                                                     KPasswordTry attempt) override;
    void DeleteFileW(const std::string& path) override;
    void NotifyEntryFailure(KFailureCause cause, const std::string& archive,
                            const std::string& entry) override;
    void NotifyArchiveProblem(KArchiveProblem problem, const std::string& archive) override;
    void NotifyQuestionWait(KQuestionWait wait) override;

    // "速度：N KB/s" up to 1048576 bytes per second, "速度：N MB/s" above.
    static QString SpeedText(int32_t bytesPerSecond);
    // "剩余时间：HH:MM:SS", the clock empty for no time left.
    static QString RemainText(int32_t seconds);

private:
    void Start(const QString& outDir, const QStringList& archives, const QStringList& entries,
               const QString& droppedRoot = {});
};
