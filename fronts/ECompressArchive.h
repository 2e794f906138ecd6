// Starts one compression for the application: converts the request, turns the volume label into
// the engine's size text, runs the compression job, relays pause and stop, and turns the job's
// progress numbers into the texts of its delegate.
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

#include "CompressCallBackInterface.h"
#include "Dispatch.h"
#include "EECompressArchiveDelegate.h"
#include "KCompressFront.h"

class ECompressArchive final : public KCompressFront,
                               public std::enable_shared_from_this<ECompressArchive> {
    Q_DECLARE_TR_FUNCTIONS(ECompressArchive)
    struct Token {};

public:
    // The job keeps a strong reference to its front, so fronts live in shared_ptr.
    static std::shared_ptr<ECompressArchive> create() {
        return std::make_shared<ECompressArchive>(Token{});
    }
    explicit ECompressArchive(Token);
    ~ECompressArchive() override;

    void setDelegate(std::weak_ptr<EECompressArchiveDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // The running job, or null.
    CompressCallBackInterface* caller() const;

    void CompressArchiveCustom(const QString& path, const QStringList& files,
                               const QString& password, uint level, const QString& subSectionMode,
                               int isAlone);
    void CompressArchiveCustom(const QString& path, const QStringList& files,
                               const QString& password, uint level, const QString& subSectionMode);
    void CompressArchiveFaster(const QString& path, const QStringList& files,
                               const QString& password);
    void CompressArchiveMinimum(const QString& path, const QStringList& files,
                                const QString& password);
    void CompressArchiveStandAlone(const QString& outDir, const QStringList& files);

    // The engine size text of a volume label, or "" for one volume. A plain number counts in
    // the unit of the index; index 4, which has no letter of its own, means megabytes.
    static QString GetSubSection(const QString& label, int unit);

    void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) override;
    void NotifyJobEnded() override;
    void PauseArchive(bool pause);
    void StopArchive();
    void releaseCaller();
    void NotifyProgressClose();

    // The path the job will write for an output path at this level: the extension is added when
    // the whole path has no ".".
    static QString ArchivePathFor(const QString& outPath, uint level);

    static const QStringList& g_vecSubSection();
    static const QMap<QString, QString>& g_mapSubSection();
    static const QMap<int, QString>& g_mapCompressSize();
    static const QMap<int, QString>& g_mapCompressExt();

    // "压缩速度：N KB" up to 1048576 bytes per second, "压缩速度：N MB" above.
    static QString SpeedText(int32_t bytesPerSecond);
    // "剩余时间：HH:MM:SS", the clock empty for no time left.
    static QString RemainText(int32_t seconds);

private:
    // Frees the job; with a job given, only when it is still the current one.
    void release(const CompressCallBackInterface* only);

    std::weak_ptr<EECompressArchiveDelegate> m_delegate;
    std::shared_ptr<platform::dispatch::SerialQueue> m_notifications;
    mutable std::mutex m_callerLock;
    std::unique_ptr<CompressCallBackInterface> m_caller;
};
