// Starts extractions for the application: whole archives into a folder, or chosen entries of one
// archive. Converts the request, runs the extraction job, relays pause and stop, turns progress
// numbers into texts, passes the job's questions to its delegate, and deletes what the job asks.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

#include "Dispatch.h"
#include "EExtractArchiveDelegate.h"
#include "KExtractCallBackPreviewer.h"
#include "KExtractFront.h"

class EExtractArchive final : public KExtractFront,
                              public std::enable_shared_from_this<EExtractArchive> {
    Q_DECLARE_TR_FUNCTIONS(EExtractArchive)
    struct Token {};

public:
    // The job keeps a strong reference to its front, so fronts live in shared_ptr.
    static std::shared_ptr<EExtractArchive> create() {
        return std::make_shared<EExtractArchive>(Token{});
    }
    explicit EExtractArchive(Token);
    ~EExtractArchive() override;

    void setDelegate(std::weak_ptr<EExtractArchiveDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // The current job, or null.
    KExtractCallBackPreviewer* caller() const;

    // 0 when a job was started, -1 for a missing destination or no archives.
    int ExtractArchive(const QString& outDir, const QStringList& archives);
    // Chosen entries of exactly one archive, written below outDir under their full paths;
    // without entries the whole archives.
    int ExtractArchive(const QString& outDir, const QStringList& archives,
                       const QStringList& entries);

    void StopArchive();
    void PauseArchive(bool pause);
    void releaseCaller();
    void NotifyProgressClose();

    void NotifyOutPath(const std::string& outDir, bool isMultipleFile) override;
    void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) override;
    int32_t AskOverwrite(const std::string& existName, const std::string& existTime,
                         uint64_t existSize, const std::string& newName, const std::string& newTime,
                         uint64_t newSize) override;
    std::string CryptoGetTextPassword(const std::string& archivePath) override;
    void DeleteFileW(const std::string& path) override;
    void NotifyJobEnded() override;

    // "速度：N KB" up to 1048576 bytes per second, "速度：N MB" above.
    static QString SpeedText(int32_t bytesPerSecond);
    // "剩余时间：HH:MM:SS", the clock empty for no time left.
    static QString RemainText(int32_t seconds);

private:
    void Start(const QString& outDir, const QStringList& archives, const QStringList& entries);
    // Frees the job; with a job given, only when it is still the current one.
    void release(const KExtractCallBackPreviewer* only);

    std::weak_ptr<EExtractArchiveDelegate> m_delegate;
    std::shared_ptr<platform::dispatch::SerialQueue> m_notifications;
    mutable std::mutex m_callerLock;
    std::unique_ptr<KExtractCallBackPreviewer> m_caller;
};
