// The server-identifier service: POST /svrid takes one request frame (see KSvridFrame) whose
// JSON is an object, issues a fresh identifier (128 random bits as 32 lower-case hexadecimal
// digits), records it with the time and answers with a frame of the same form:
//
//   {"ret":0,"msg":"","data":{"new_uuid":"..."}}
//
// A frame that can be read but fails its check, or whose JSON is not an object, gets a framed
// answer with a non-zero "ret" and a message; a frame that cannot be read at all gets 400.
// Every body is untrusted input: its size is bounded and nothing in it is trusted before the
// length field and the check value hold.
#pragma once

#include <cstddef>
#include <string>

#include "KServerService.h"
#include "KSvridStore.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class KSvridService final : public KServerService {
public:
    static constexpr const char* kPath = "/svrid";
    // A request frame is some 40 bytes.
    static constexpr size_t kMaxFrameSize = 4096;

    enum AnswerCode {
        kRetOk = 0,
        kRetBadFrame = 1,
        kRetNotAnObject = 2,
        kRetNotIssued = 3,
    };

    const char* Name() const override { return "svrid"; }
    int Open(const KServiceSettings& settings, const KStorage& storage,
             std::string& error) override;
    void Register(httplib::Server& server) override;

    struct Reply {
        int status;
        std::string body;
        // A frame, else a plain text.
        bool framed;
        // Why the request was refused; "" when an identifier was issued.
        std::string refusal;
    };
    Reply Answer(const std::string& body);

private:
    void Svrid(const httplib::Request& request, httplib::Response& response);
    // A framed answer, or "" when even that cannot be made.
    std::string Framed(int ret, const char* message, const std::string& identifier) const;

    std::string m_strKey;
    KSvridStore m_store;
};
