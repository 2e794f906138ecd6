#include "KFailureDiagnosis.h"

#include <cerrno>
#include <cwctype>

namespace {

constexpr uint32_t kNotImplemented = 0x80004001;
// The engine's HRESULT of an errno on Linux: facility 0x800, the error in the low 16 bits.
constexpr uint32_t kErrnoFacilityMask = 0xFFFF0000;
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

} // namespace

KFailureCause KFailureDiagnosis::OfResult(uint32_t result) {
    if (result == kAborted)
        return KFailureCause::Cancelled;
    if (result == kNotImplemented)
        return KFailureCause::UnsupportedMethod;
    if ((result & kErrnoFacilityMask) == kErrnoFacility)
        return OfErrno(static_cast<int>(result & 0xFFFF));
    return KFailureCause::Unknown;
}

KFailureCause KFailureDiagnosis::OfOperationResult(int32_t operationResult, bool encrypted) {
    switch (operationResult) {
    case kOK:
        return KFailureCause::Unknown;
    case kUnsupportedMethod:
        return KFailureCause::UnsupportedMethod;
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
    while (at < message.size() && std::iswdigit(message[at]) && error < 0xFFFF)
        error = error * 10 + static_cast<int>(message[at++] - L'0');
    return at == start ? KFailureCause::Unknown : OfErrno(error);
}

KFailureCause KFailureDiagnosis::OfErrno(int error) {
    switch (error) {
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
