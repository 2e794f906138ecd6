// The usage collection service: POST /c/v2/ takes one upload batch, checks it completely and
// stores its records. 200 means committed; a batch that fails any check gets 400 and leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KBatchReader.h"
#include "KCollectStore.h"
#include "KServerService.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class KCollectService final : public KServerService {
public:
    static constexpr const char* kPath = "/c/v2/";

    const char* Name() const override { return "collect"; }
    int Open(const KServiceSettings& settings, const KStorage& storage,
             std::string& error) override;
    void Register(httplib::Server& server) override;

private:
    void Collect(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<KDirectRavik::KBatchReader> m_pReader;
    KCollectStore m_store;
};
