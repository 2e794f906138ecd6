/*
 * Counts records from Send until their request ends, so that WaitForPending can block until all
 * are out. A reporter reads its address, mask and switch once, when it is constructed. Send checks
 * them, bumps the count and hands the record to a new serial queue. There sendRecord serialises
 * the record, puts it behind a public block in one batch and posts that asynchronously. Each path
 * in sendRecord ends in recordEnded: a failed serialisation at once, a post in its completion.
 */
#include "RavikReporter.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "AsyncRequest.h"
#include "Dispatch.h"
#include "KInstallReport.h"
#include "KPublicBlock.h"
#include "KRavikPublicInfo.h"
#include "KServiceSettings.h"
#include "UsageStatisticsSetting.h"

namespace {

// Debug output (each batch in hex, feedback texts included) only when QT_LOGGING_RULES asks.
Q_LOGGING_CATEGORY(lcReport, "qorvex.service.reporting", QtInfoMsg)

struct PendingRecords {
    std::mutex lock;
    std::condition_variable idle;
    // Records handed to Send whose request has not ended yet; guarded by lock, and idle is
    // signalled when it falls back to 0.
    int count = 0;
};

// A function-local static, made on first use from whichever thread calls first.
PendingRecords& pending() {
    static PendingRecords records;
    return records;
}

void recordHandedOver() {
    std::lock_guard<std::mutex> guard(pending().lock);
    ++pending().count;
}

void recordEnded() {
    std::lock_guard<std::mutex> guard(pending().lock);
    // The lock is held while notifying, so every waiter in WaitForPending rechecks a count that
    // cannot change under it.
    if (--pending().count == 0)
        pending().idle.notify_all();
}

// Example: the bytes 0x0A 0xFF give "0A FF " with a trailing space; three characters per byte,
// hence the reserve.
QString hexBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size() * 3);
    for (char byte : bytes)
        text += QString::asprintf("%02X ", static_cast<unsigned char>(byte));
    return text;
}

// Runs on the record's own queue.
void sendRecord(Reporter::ReportRavikData& record, const QString& endpoint, uint8_t mask) {
    // A record that cannot serialise must still end its count, or WaitForPending would wait out
    // its whole limit.
    if (!record.Serialize()) {
        recordEnded();
        return;
    }
    // The public values are collected on this queue at send time, not when the record was built.
    KRavikPublicInfo info;
    info.Collect();
    KDirectRavik::KInstallReport batch;
    auto publicBlock = std::make_unique<KDirectRavik::KPublicBlock>(mask);
    publicBlock->Build(info.Values());
    batch.AddBlock(std::move(publicBlock));
    // The public block is added first, then the record's own block.
    batch.AddBlock(record.TakeBlock());
    const std::vector<uint8_t> bytes = batch.Compose();
    const QByteArray body(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    qCDebug(lcReport).noquote() << "usage batch to" << endpoint << ":" << hexBytes(body);

    QNetworkRequest request{QUrl(endpoint)};
    // Qt labels a POST without a type as a form, with a warning each time; say what it is.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    // kTransferLimit is 30 s, handed to Qt as 30000 ms.
    request.setTransferTimeout(
        static_cast<int>(std::chrono::milliseconds(RavikReporter::kTransferLimit).count()));
    // A failure is only logged and never retried; the count ends in the completion, so the record
    // stays pending until its request finishes or times out.
    AsyncRequest::post(request, body, [](const AsyncRequest::Outcome& outcome) {
        if (outcome.error != QNetworkReply::NoError)
            qCWarning(lcReport).noquote() << "usage batch not delivered:" << outcome.errorText;
        recordEnded();
    });
}

} // namespace

RavikReporter::RavikReporter() {
    KServiceSettings settings;
    settings.Load();
    // Trailing slashes are stripped before kPath is added, so "base/" and "base" both give
    // "base/c/v2/".
    QString base = QString::fromStdString(settings.Value(kAddressSetting));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.isEmpty())
        m_strEndpoint = base + QLatin1String(kPath);
    uint8_t mask = 0;
    // Only kSettingOk counts; otherwise the mask stays 0 and State reports NotConfigured.
    m_bHasMask = settings.ReportMask(mask) == KServiceSettings::kSettingOk;
    if (m_bHasMask)
        m_nStringMask = mask;
    m_bSwitchedOn = UsageStatisticsSetting::value();
}

// Logs nothing, unlike CanSend; the switch is checked first, so a switched-off reporter without an
// address is SwitchedOff.
RavikReporter::Readiness RavikReporter::State() const {
    if (!m_bSwitchedOn)
        return Readiness::SwitchedOff;
    return m_strEndpoint.isEmpty() || !m_bHasMask ? Readiness::NotConfigured : Readiness::Ready;
}

// The flags are static, shared by all reporters of the process, so each reason is logged at most
// once while the checks still run for every record.
bool RavikReporter::CanSend() const {
    static std::atomic<bool> toldAddress{false};
    static std::atomic<bool> toldMask{false};
    static std::atomic<bool> toldSwitchedOff{false};
    if (!m_bSwitchedOn) {
        if (!toldSwitchedOff.exchange(true))
            qCInfo(lcReport) << "usage statistics are switched off: no usage reports are sent";
        return false;
    }
    if (m_strEndpoint.isEmpty()) {
        if (!toldAddress.exchange(true))
            qCWarning(lcReport) << kAddressSetting << "is not set: no usage reports are sent";
        return false;
    }
    if (!m_bHasMask) {
        if (!toldMask.exchange(true))
            qCWarning(lcReport) << KServiceSettings::kReportMask
                                << "is missing or not one byte: no usage reports are sent";
        return false;
    }
    return true;
}

void RavikReporter::Send(std::unique_ptr<Reporter::ReportRavikData> record) const {
    if (!record || !CanSend())
        return;
    // Counted before the queue is made, so a WaitForPending started right after Send already sees
    // this record.
    recordHandedOver();
    // Held by a shared_ptr so the capturing lambda is copyable; endpoint and mask are copied in,
    // so the reporter may be gone before the record runs.
    std::shared_ptr<Reporter::ReportRavikData> owned = std::move(record);
    platform::dispatch::SerialQueue::create()->async(
        [owned, endpoint = m_strEndpoint, mask = m_nStringMask] {
            sendRecord(*owned, endpoint, mask);
        });
}

// Returns true at once when nothing is pending; the predicate also absorbs spurious wake-ups.
bool RavikReporter::WaitForPending(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(pending().lock);
    return pending().idle.wait_for(guard, limit, [] { return pending().count == 0; });
}
