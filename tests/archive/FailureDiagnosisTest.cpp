// The causes read out of the engine's own reports: its result codes and its messages carry a
// system error in forms of its own, which the diagnosis must decode as the engine encodes them.
#include <gtest/gtest.h>

#include <cerrno>

#include "CPP/Common/MyWindows.h"
#include "CPP/Windows/ErrorMsg.h"
#include "KFailureDiagnosis.h"

namespace qorvex::test {
namespace {

TEST(FailureDiagnosis, SystemErrorsAsTheEngineReportsThem) {
    const struct {
        int error;
        KFailureCause cause;
    } cases[] = {
        {ENOSPC, KFailureCause::NoSpace},      {EDQUOT, KFailureCause::NoSpace},
        {EACCES, KFailureCause::NoPermission}, {EROFS, KFailureCause::NoPermission},
        {ENOENT, KFailureCause::MissingFile},  {EIO, KFailureCause::Unknown},
        {ELOOP, KFailureCause::LinkLoop},
    };
    for (const auto& c : cases) {
        const HRESULT result = HRESULT_FROM_WIN32(static_cast<DWORD>(c.error));
        EXPECT_EQ(KFailureDiagnosis::OfResult(static_cast<uint32_t>(result)), c.cause) << c.error;
        // The engine's message for an output it could not write.
        UString message("Cannot open output file : ");
        message += NWindows::NError::MyFormatMessage(static_cast<DWORD>(result));
        message += " : /out/a.txt";
        EXPECT_EQ(KFailureDiagnosis::OfMessage(message.Ptr()), c.cause) << c.error;
    }
    EXPECT_EQ(KFailureDiagnosis::OfResult(E_ABORT), KFailureCause::Cancelled);
    EXPECT_EQ(KFailureDiagnosis::OfResult(E_FAIL), KFailureCause::Unknown);
    EXPECT_EQ(KFailureDiagnosis::OfMessage(L"Dangerous link path was ignored : a"),
              KFailureCause::Unknown);
}

// The engine's operation result of an entry, with the entry's encrypted flag: data errors of an
// encrypted entry are a wrong password, a method no decoder has is about the encryption.
TEST(FailureDiagnosis, OperationResultsOfAnEntry) {
    const struct {
        int32_t result;
        bool encrypted;
        KFailureCause cause;
    } cases[] = {
        {1, false, KFailureCause::UnsupportedMethod},
        {1, true, KFailureCause::UnsupportedEncryption},
        {2, false, KFailureCause::DamagedData},
        {3, true, KFailureCause::WrongPassword},
        {9, false, KFailureCause::WrongPassword},
        {6, false, KFailureCause::DamagedData},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KFailureDiagnosis::OfOperationResult(c.result, c.encrypted), c.cause)
            << c.result << " " << c.encrypted;
}

// The engine's archive flags (kpv_ErrorFlags_*), each problem once in the enumeration's order,
// and which of them may leave entries out.
TEST(FailureDiagnosis, ArchiveFlagsAsTheEngineSetsThem) {
    using P = KArchiveProblem;
    const struct {
        uint32_t flags;
        std::vector<KArchiveProblem> problems;
    } cases[] = {
        {0, {}},
        {1u << 0, {}},
        {1u << 1, {P::HeadersError}},
        {(1u << 1) | (1u << 2), {P::HeadersError}},
        {(1u << 6) | (1u << 5), {P::UnexpectedEnd, P::DataAfterEnd}},
        {1u << 3, {P::UnavailableStart}},
        {1u << 4, {P::UnconfirmedStart}},
        {(1u << 7) | (1u << 8), {P::UnsupportedMethod, P::UnsupportedFeature}},
        {(1u << 9) | (1u << 10), {P::DataError}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KFailureDiagnosis::OfArchiveFlags(c.flags), c.problems) << c.flags;
    for (const P problem : {P::HeadersError, P::UnexpectedEnd, P::UnavailableStart,
                            P::UnsupportedMethod, P::UnsupportedFeature, P::DataError})
        EXPECT_TRUE(KFailureDiagnosis::MayLoseData(problem)) << static_cast<int>(problem);
    EXPECT_FALSE(KFailureDiagnosis::MayLoseData(P::DataAfterEnd));
    EXPECT_FALSE(KFailureDiagnosis::MayLoseData(P::UnconfirmedStart));
}

} // namespace
} // namespace qorvex::test
