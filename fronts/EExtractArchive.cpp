#include "EExtractArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FrontLog.h"
#include "OCUtil.h"

namespace {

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

EExtractArchive::EExtractArchive(Token)
    : m_notifications(platform::dispatch::SerialQueue::create()) {}

EExtractArchive::~EExtractArchive() {
    qCDebug(lcFronts) << "dealloc EExtractArchive";
}

KExtractCallBackPreviewer* EExtractArchive::caller() const {
    std::lock_guard<std::mutex> guard(m_callerLock);
    return m_caller.get();
}

QString EExtractArchive::SpeedText(int32_t bytesPerSecond) {
    if (bytesPerSecond <= 1048576)
        return tr("%1：%2 KB").arg(tr("速度")).arg(bytesPerSecond / 1024);
    return tr("%1：%2 MB").arg(tr("速度")).arg(bytesPerSecond / 1048576);
}

QString EExtractArchive::RemainText(int32_t seconds) {
    return tr("%1：%2").arg(tr("剩余时间"), OCUtil::getLastTime(seconds, true));
}

int EExtractArchive::ExtractArchive(const QString& outDir, const QStringList& archives) {
    if (outDir.isEmpty() || archives.isEmpty())
        return -1;
    Start(outDir, archives, {});
    return 0;
}

int EExtractArchive::ExtractArchive(const QString& outDir, const QStringList& archives,
                                    const QStringList& entries) {
    if (entries.isEmpty())
        return ExtractArchive(outDir, archives);
    // Entries name paths inside one archive.
    if (outDir.isEmpty() || archives.size() != 1)
        return -1;
    Start(outDir, archives, entries);
    return 0;
}

void EExtractArchive::Start(const QString& outDir, const QStringList& archives,
                            const QStringList& entries) {
    // One job at a time: a job still held is stopped and freed before the next one starts.
    StopArchive();
    releaseCaller();
    auto job = std::make_unique<KExtractCallBackPreviewer>(
        shared_from_this(), outDir.toStdWString(), Wide(archives), Wide(entries));
    std::lock_guard<std::mutex> guard(m_callerLock);
    m_caller = std::move(job);
    m_caller->Start();
}

void EExtractArchive::StopArchive() {
    std::lock_guard<std::mutex> guard(m_callerLock);
    if (m_caller)
        m_caller->Stop();
}

void EExtractArchive::PauseArchive(bool pause) {
    std::lock_guard<std::mutex> guard(m_callerLock);
    if (m_caller)
        m_caller->Pause(pause);
}

void EExtractArchive::releaseCaller() {
    release(nullptr);
}

void EExtractArchive::release(const KExtractCallBackPreviewer* only) {
    std::unique_ptr<KExtractCallBackPreviewer> job;
    {
        std::lock_guard<std::mutex> guard(m_callerLock);
        if (!only || m_caller.get() == only)
            job = std::move(m_caller);
    }
    if (job) {
        qCDebug(lcFronts) << "delete KExtractCallBackPreviewer";
        // The job holds this front; keep it alive until the job is gone.
        const auto keep = shared_from_this();
        job.reset();
    }
}

void EExtractArchive::NotifyProgressClose() {
    qCDebug(lcFronts) << "通知关闭进度条";
    if (auto target = m_delegate.lock())
        target->NotifyCloseProgress();
}

void EExtractArchive::NotifyOutPath(const std::string& outDir, bool isMultipleFile) {
    if (auto target = m_delegate.lock())
        target->NotifyCurrentExtractOutPath(Text(outDir), isMultipleFile);
}

void EExtractArchive::NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) {
    m_notifications->async([delegate = m_delegate, percent, speedText = SpeedText(speed),
                            remainText = RemainText(remain)] {
        if (auto target = delegate.lock())
            target->NotifyProgress(percent, speedText, remainText);
    });
}

int32_t EExtractArchive::AskOverwrite(const std::string& existName, const std::string& existTime,
                                      uint64_t existSize, const std::string& newName,
                                      const std::string& newTime, uint64_t newSize) {
    if (auto target = m_delegate.lock())
        return target->AskOverwrite(Text(existName), Text(existTime), existSize, Text(newName),
                                    Text(newTime), newSize);
    return 1;
}

std::string EExtractArchive::CryptoGetTextPassword(const std::string& archivePath) {
    if (auto target = m_delegate.lock())
        return target->CryptoGetTextPassword(Text(archivePath)).toStdString();
    return {};
}

void EExtractArchive::DeleteFileW(const std::string& path) {
    const QString target = Text(path);
    const QFileInfo info(target);
    if (!info.exists() && !info.isSymLink()) {
        qCDebug(lcFronts) << "文件不存在";
        return;
    }
    QFile file(target);
    const bool removed =
        info.isDir() && !info.isSymLink() ? QDir(target).removeRecursively() : file.remove();
    if (removed)
        qCDebug(lcFronts) << "文件删除成功";
    else
        qCDebug(lcFronts).noquote() << "文件删除失败，错误信息：" << file.errorString();
}

// The job has sent its last notification: free it even when the owner never calls
// releaseCaller (the preview). The worker thread ends right after this call.
void EExtractArchive::NotifyJobEnded() {
    const KExtractCallBackPreviewer* ended = caller();
    if (ended)
        platform::dispatch::asyncGlobal(
            [self = shared_from_this(), ended] { self->release(ended); });
}
