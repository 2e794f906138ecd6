// The questions of the opening answered by a caller that has nothing to say to them: go on, no
// progress to show, the empty password. For callbacks whose work starts once the archive is open;
// one that asks the user for the password still overrides that answer.
#pragma once

#include <concepts>

#include "IQorArchive.h"
#include "KStringConvert.h"

template <std::derived_from<IQorArchive::KisOpenCallBack> CallBack>
class KSilentOpen : public CallBack {
public:
    int32_t Open_CheckBreak() override { return 0; }
    int32_t Open_SetTotal(const uint64_t*, const uint64_t*) override { return 0; }
    int32_t Open_SetCompleted(const uint64_t*, const uint64_t*) override { return 0; }
    int32_t Open_Finished() override { return 0; }
    int32_t Open_CryptoGetTextPassword(KEngineString* password) override {
        *password = KAllocEngineString(L"");
        return 0;
    }

protected:
    ~KSilentOpen() = default;
};
