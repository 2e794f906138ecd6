#include "ECompressArchive.h"

#include <algorithm>

#include "FrontLog.h"
#include "OCUtil.h"

namespace {

constexpr int kMegabyteUnit = 2;

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

} // namespace

ECompressArchive::ECompressArchive(Token)
    : m_notifications(platform::dispatch::SerialQueue::create()) {}

ECompressArchive::~ECompressArchive() {
    qCDebug(lcFronts) << "dealloc ECompressArchive";
}

const QStringList& ECompressArchive::g_vecSubSection() {
    static const QStringList tokens = {"512KB", "1MB",   "2MB",    "25MB",
                                       "100MB", "700MB", "4.38GB", "7.96GB"};
    return tokens;
}

const QMap<QString, QString>& ECompressArchive::g_mapSubSection() {
    static const QMap<QString, QString> sizes = {
        {"512KB", "512k"}, {"1MB", "1m"},     {"2MB", "2m"},       {"25MB", "25m"},
        {"100MB", "100m"}, {"700MB", "700m"}, {"4.38GB", "4.38g"}, {"7.96GB", "7.96g"}};
    return sizes;
}

const QMap<int, QString>& ECompressArchive::g_mapCompressSize() {
    static const QMap<int, QString> units = {{0, "b"}, {1, "k"}, {2, "m"}, {3, "g"}};
    return units;
}

const QMap<int, QString>& ECompressArchive::g_mapCompressExt() {
    static const QMap<int, QString> formats = {{0, "zip"}, {1, "7z"},  {2, "bz2"}, {3, "gzip"},
                                               {4, "tar"}, {5, "wim"}, {6, "xz"}};
    return formats;
}

QString ECompressArchive::GetSubSection(const QString& label, int unit) {
    for (const QString& token : g_vecSubSection()) {
        if (label.contains(token))
            return g_mapSubSection().value(token);
    }
    if (!OCUtil::isPureNumber(label))
        return {};
    bool ok = false;
    const qulonglong value = label.toULongLong(&ok);
    if (!ok || value < 1)
        return {};
    return QString::number(value) +
           g_mapCompressSize().value(unit, g_mapCompressSize().value(kMegabyteUnit));
}

QString ECompressArchive::SpeedText(int32_t bytesPerSecond) {
    if (bytesPerSecond <= 1048576)
        return tr("%1：%2 KB").arg(tr("压缩速度")).arg(std::max(bytesPerSecond, 0) / 1024);
    return tr("%1：%2 MB").arg(tr("压缩速度")).arg(bytesPerSecond / 1048576);
}

QString ECompressArchive::RemainText(int32_t seconds) {
    return tr("%1：%2").arg(tr("剩余时间"), OCUtil::getLastTime(std::max(seconds, 0), true));
}

QString ECompressArchive::ArchivePathFor(const QString& outPath, uint level) {
    return QString::fromStdWString(
        CompressCallBackInterface::ArchivePathFor(Wide(outPath), level));
}

CompressCallBackInterface* ECompressArchive::caller() const {
    std::lock_guard<std::mutex> guard(m_callerLock);
    return m_caller.get();
}

void ECompressArchive::CompressArchiveCustom(const QString& path, const QStringList& files,
                                             const QString& password, uint level,
                                             const QString& subSectionMode, int isAlone) {
    std::vector<std::wstring> inputs;
    for (const QString& file : files)
        inputs.push_back(Wide(file));
    QString volume;
    if (!subSectionMode.isEmpty() && subSectionMode != tr("不分卷"))
        volume = GetSubSection(subSectionMode, 4);
    // One job at a time: a job still held is stopped and freed before the next one starts.
    StopArchive();
    releaseCaller();
    auto job = std::make_unique<CompressCallBackInterface>(shared_from_this(), Wide(path),
                                                           std::move(inputs), Wide(password), level,
                                                           Wide(volume), isAlone != 0);
    std::lock_guard<std::mutex> guard(m_callerLock);
    m_caller = std::move(job);
    m_caller->Start();
}

void ECompressArchive::CompressArchiveCustom(const QString& path, const QStringList& files,
                                             const QString& password, uint level,
                                             const QString& subSectionMode) {
    CompressArchiveCustom(path, files, password, level, subSectionMode, 0);
}

void ECompressArchive::CompressArchiveFaster(const QString& path, const QStringList& files,
                                             const QString& password) {
    CompressArchiveCustom(path, files, password, 1, QString(), 0);
}

void ECompressArchive::CompressArchiveMinimum(const QString& path, const QStringList& files,
                                              const QString& password) {
    CompressArchiveCustom(path, files, password, 9, QString(), 0);
}

void ECompressArchive::CompressArchiveStandAlone(const QString& outDir, const QStringList& files) {
    CompressArchiveCustom(outDir, files, QString(), 1, QString(), 1);
}

void ECompressArchive::NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) {
    m_notifications->async([delegate = m_delegate, percent, speedText = SpeedText(speed),
                            remainText = RemainText(remain)] {
        if (auto target = delegate.lock())
            target->NotifyProgress(percent, speedText, remainText);
    });
}

// The job has sent its last notification: free it even when the owner never calls
// releaseCaller. The worker thread ends right after this call, so the join is short.
void ECompressArchive::NotifyJobEnded() {
    const CompressCallBackInterface* ended = caller();
    if (ended)
        platform::dispatch::asyncGlobal(
            [self = shared_from_this(), ended] { self->release(ended); });
}

void ECompressArchive::PauseArchive(bool pause) {
    std::lock_guard<std::mutex> guard(m_callerLock);
    if (m_caller)
        m_caller->Pause(pause);
}

void ECompressArchive::StopArchive() {
    std::lock_guard<std::mutex> guard(m_callerLock);
    if (m_caller)
        m_caller->Stop();
}

void ECompressArchive::releaseCaller() {
    release(nullptr);
}

void ECompressArchive::release(const CompressCallBackInterface* only) {
    std::unique_ptr<CompressCallBackInterface> job;
    {
        std::lock_guard<std::mutex> guard(m_callerLock);
        if (!only || m_caller.get() == only)
            job = std::move(m_caller);
    }
    if (job) {
        qCDebug(lcFronts) << "delete CompressCallBackInterface";
        // The job holds this front; keep it alive until the job is gone.
        const auto keep = shared_from_this();
        job.reset();
    }
}

void ECompressArchive::NotifyProgressClose() {
    qCDebug(lcFronts) << "通知关闭进度条";
    StopArchive();
    m_notifications->async([delegate = m_delegate] {
        if (auto target = delegate.lock())
            target->NotifyCloseProgress();
    });
}
