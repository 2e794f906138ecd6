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

} // namespace
} // namespace qorvex::test
