/*
 * Maps what the engine reports to a KFailureCause, with no state of its own. A command result goes
 * through OfResult, which hands results in the errno facility to OfErrno. An entry's operation
 * result goes through OfOperationResult. A message's text goes through OfMessage, which reads the
 * digits after "errno=" and also ends in OfErrno. Archive flags become a list of KArchiveProblem,
 * and MayLoseData sorts each of those into a failure of the archive or a warning.
 */
#include "KFailureDiagnosis.h"

#include <cerrno>
#include <cwctype>
#include <utility>

namespace {

constexpr uint32_t kNotImplemented = 0x80004001;
// The engine's HRESULT of an errno on Linux: facility 0x800, the error in the low 16 bits.
constexpr uint32_t kErrnoFacilityMask = 0xFFFF0000;
// Example: the result 0x8800001C matches the mask, leaving 0x1C, 28, which is ENOSPC on Linux, so
// OfErrno gives NoSpace.
constexpr uint32_t kErrnoFacility = 0x88000000;

// NArchive::NExtract::NOperationResult.
enum OperationResult : int32_t {
    kOK = 0,
    kUnsupportedMethod = 1,
    kDataError = 2,
    kCRCError = 3,
    kWrongPassword = 9,
};

const std::wstring kErrnoMark = L"errno=";

// kpv_ErrorFlags_* of the engine's PropID.h.
enum ArchiveFlag : uint32_t {
    kHeadersError = 1 << 1,
    kEncryptedHeadersError = 1 << 2,
    kUnavailableStart = 1 << 3,
    kUnconfirmedStart = 1 << 4,
    kUnexpectedEnd = 1 << 5,
    kDataAfterEnd = 1 << 6,
    kUnsupportedMethodFlag = 1 << 7,
    kUnsupportedFeature = 1 << 8,
    kDataErrorFlag = 1 << 9,
    kCrcErrorFlag = 1 << 10,
};

} // namespace

KFailureCause KFailureDiagnosis::OfResult(uint32_t result) {
    if (result == kAborted)
        return KFailureCause::Cancelled;
    // The engine's E_NOTIMPL: a command the handler does not carry.
    if (result == kNotImplemented)
        return KFailureCause::UnsupportedMethod;
    if ((result & kErrnoFacilityMask) == kErrnoFacility)
        return OfErrno(static_cast<int>(result & 0xFFFF));
    return KFailureCause::Unknown;
}

KFailureCause KFailureDiagnosis::OfOperationResult(int32_t operationResult, bool encrypted) {
    switch (operationResult) {
    // An entry that succeeded has no cause to give.
    case kOK:
        return KFailureCause::Unknown;
    case kUnsupportedMethod:
        return encrypted ? KFailureCause::UnsupportedEncryption : KFailureCause::UnsupportedMethod;
    case kWrongPassword:
        return KFailureCause::WrongPassword;
    case kDataError:
    case kCRCError:
        return encrypted ? KFailureCause::WrongPassword : KFailureCause::DamagedData;
    default:
        // Unavailable data, an unexpected end, data after the end, headers that do not parse.
        return KFailureCause::DamagedData;
    }
}

KFailureCause KFailureDiagnosis::OfMessage(const std::wstring& message) {
    const size_t mark = message.find(kErrnoMark);
    if (mark == std::wstring::npos)
        return KFailureCause::Unknown;
    int error = 0;
    size_t at = mark + kErrnoMark.size();
    const size_t start = at;
    // The loop stops at the first non-digit or once the value reaches 0xFFFF, so a long run of
    // digits cannot overflow the int. Example: "errno=13" gives 13, EACCES on Linux, so
    // NoPermission.
    while (at < message.size() && std::iswdigit(message[at]) && error < 0xFFFF)
        error = error * 10 + static_cast<int>(message[at++] - L'0');
    // "errno=" with no digit after it gives Unknown, rather than passing 0 to OfErrno.
    return at == start ? KFailureCause::Unknown : OfErrno(error);
}

KFailureCause KFailureDiagnosis::OfErrno(int error) {
    switch (error) {
    case ELOOP:
        return KFailureCause::LinkLoop;
    case ENOENT:
        return KFailureCause::MissingFile;
    case EACCES:
    case EPERM:
    case EROFS:
        return KFailureCause::NoPermission;
    case ENOSPC:
    case EDQUOT:
        return KFailureCause::NoSpace;
    default:
        return KFailureCause::Unknown;
    }
}

std::vector<KArchiveProblem> KFailureDiagnosis::OfArchiveFlags(uint32_t flags) {
    // A row whose mask joins two flags yields its problem once, whichever of them is set. Example:
    // flags 0x22 (headers error and unexpected end) give {HeadersError, UnexpectedEnd}, in the
    // order of the rows.
    const std::pair<uint32_t, KArchiveProblem> table[] = {
        {kHeadersError | kEncryptedHeadersError, KArchiveProblem::HeadersError},
        {kUnexpectedEnd, KArchiveProblem::UnexpectedEnd},
        {kDataAfterEnd, KArchiveProblem::DataAfterEnd},
        {kUnavailableStart, KArchiveProblem::UnavailableStart},
        {kUnconfirmedStart, KArchiveProblem::UnconfirmedStart},
        {kUnsupportedMethodFlag, KArchiveProblem::UnsupportedMethod},
        {kUnsupportedFeature, KArchiveProblem::UnsupportedFeature},
        {kDataErrorFlag | kCrcErrorFlag, KArchiveProblem::DataError},
    };
    std::vector<KArchiveProblem> problems;
    for (const auto& [mask, problem] : table) {
        if (flags & mask)
            problems.push_back(problem);
    }
    return problems;
}

bool KFailureDiagnosis::MayLoseData(KArchiveProblem problem) {
    // Bytes after the end and a start the format cannot confirm leave every entry readable.
    return problem != KArchiveProblem::DataAfterEnd && problem != KArchiveProblem::UnconfirmedStart;
}
