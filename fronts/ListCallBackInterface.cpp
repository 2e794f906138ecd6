/*
 * Adapts the engine's listing callbacks to EListArchive: wide strings become QStrings, time stamps
 * become local date texts, and each call is forwarded to the front held by shared_ptr. CheckFile,
 * ListItem and ArchiveProblem return 1 instead of 0 when there is no front.
 */
#include "ListCallBackInterface.h"

#include <cstdio>
#include <ctime>

#include "EListArchive.h"
#include "KFailureDiagnosis.h"
#include "KStringConvert.h"

namespace {

QString FromWide(const wchar_t* text) {
    return QString::fromStdString(KToUtf8(text));
}

} // namespace

ListCallBackInterface::ListCallBackInterface(std::shared_ptr<EListArchive> front)
    : m_front(std::move(front)) {}

int32_t ListCallBackInterface::Open_CryptoGetTextPassword(KEngineString* password) {
    // No front means the empty password is given; a declined answer returns kAborted so the
    // opening stops.
    const std::optional<QString> answer = m_front ? m_front->OpenPassword() : QString();
    if (!answer)
        return static_cast<int32_t>(KFailureDiagnosis::kAborted);
    *password = KAllocEngineString(answer->toStdWString());
    return 0;
}

int32_t ListCallBackInterface::CheckFile(const wchar_t* path, uint32_t code,
                                         const wchar_t* message) {
    if (!m_front)
        return 1;
    m_front->CheckFile(FromWide(path), static_cast<qint32>(code), FromWide(message));
    return 0;
}

int32_t ListCallBackInterface::ListItem(const KListItem* item) {
    if (!m_front)
        return 1;
    // The text is cached by stamp; the null check forces the first conversion, and since TimeText
    // returns an empty but non-null string for no date, that result is cached too.
    if (m_lastTimeText.isNull() || item->time != m_lastTicks) {
        m_lastTicks = item->time;
        m_lastTimeText = TimeText(item->time);
    }
    m_front->ListItem(FromWide(item->path), item->isDir, item->size, item->packSize,
                      m_lastTimeText);
    return 0;
}

QString ListCallBackInterface::TimeText(uint64_t ticks) {
    // The engine's 0 is an entry without a date, not the first day of 1601.
    if (ticks == 0)
        return QStringLiteral("");
    // Ticks are 100 ns units, so dividing by 10000000 gives seconds since 1601, and 11644473600
    // seconds separate 1601 from 1970; 116444736000000000 ticks gives 0, the Unix epoch, shown in
    // local time.
    const std::time_t seconds =
        static_cast<std::time_t>(ticks / 10000000ULL) - static_cast<std::time_t>(11644473600LL);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts))
        return QStringLiteral("");
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return QString::fromLatin1(text);
}

int32_t ListCallBackInterface::ArchiveProblem(const wchar_t*, KArchiveProblem problem) {
    if (!m_front)
        return 1;
    m_front->ArchiveProblem(problem);
    return 0;
}
