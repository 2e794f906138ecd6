/*
 * Serves POST /svrid. Open reads and checks the frame key and opens the identifier store; m_strKey
 * and m_store are set only there, and Answer relies on both. Register routes the path to Svrid,
 * which logs any refusal and copies the Reply that Answer builds. Answer bounds the body size,
 * unpacks the frame with the key, parses its JSON, draws a new identifier, records it with the
 * store, and packs the answer with the same key through Framed.
 */
#include "KSvridService.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <cstdio>
#include <ctime>

#include "KJsonValue.h"
#include "KServiceSettings.h"
#include "KStorage.h"
#include "KSvridFrame.h"

namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusUnreadable = 400;
constexpr int kStatusFailed = 500;
constexpr size_t kIdentifierBytes = 16;

// 128 random bits as 32 lower-case hexadecimal digits; "" when no random bytes can be had.
std::string NewIdentifier() {
    unsigned char bytes[kIdentifierBytes];
    // Any result other than 1 gives "", which Answer reports as "no random bytes" without calling
    // the store.
    if (RAND_bytes(bytes, sizeof(bytes)) != 1)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string identifier;
    // Each byte gives two digits, high half first: 0xA7 becomes "a7", so 16 bytes give 32
    // characters.
    for (unsigned char byte : bytes) {
        identifier += kDigits[byte >> 4];
        identifier += kDigits[byte & 0x0F];
    }
    return identifier;
}

} // namespace

int KSvridService::Open(const KServiceSettings& settings, const KStorage& storage,
                        std::string& error) {
    m_strKey = settings.Value(KSvridFrame::kKeySetting);
    if (m_strKey.empty()) {
        error = std::string(KSvridFrame::kKeySetting) +
                " is not set (services.conf or the environment)";
        return 1;
    }
    if (!KSvridFrame::IsUsableKey(m_strKey)) {
        error = std::string(KSvridFrame::kKeySetting) + " is not 16 characters";
        return 1;
    }
    std::unique_ptr<KSqlConnection> db = storage.Connect(KSvridStore::kFileName, error);
    // error is set by a failed Connect; when Connect succeeded but the store failed it is still
    // empty, so the store's LastError is shown, after Describe's password-free location.
    if (!db || m_store.Open(std::move(db)) != KSvridStore::kStoreOk) {
        error = storage.Describe(KSvridStore::kFileName) + ": " +
                (error.empty() ? m_store.LastError() : error);
        return 1;
    }
    return 0;
}

void KSvridService::Register(httplib::Server& server) {
    server.Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        Svrid(request, response);
    });
}

std::string KSvridService::Framed(int ret, const char* message,
                                  const std::string& identifier) const {
    // The messages are our own fixed texts and the identifier is hexadecimal: nothing to escape.
    std::string json = "{\"ret\":" + std::to_string(ret) + ",\"msg\":\"" + message + "\"";
    // Only a successful answer carries "data"; failures carry just "ret" and "msg".
    if (ret == kRetOk)
        json += ",\"data\":{\"new_uuid\":\"" + identifier + "\"}";
    json += "}";
    std::string frame;
    return KSvridFrame::Pack(m_strKey, json, frame) == KSvridFrame::kFrameOk ? frame
                                                                             : std::string();
}

KSvridService::Reply KSvridService::Answer(const std::string& body) {
    // The size is checked before Unpack, so no body over 4096 bytes is ever parsed.
    if (body.size() > kMaxFrameSize) {
        const std::string refusal = "larger than " + std::to_string(kMaxFrameSize) + " bytes";
        return {kStatusUnreadable, "frame too large\n", false, refusal};
    }
    std::string json;
    const int frame = KSvridFrame::Unpack(m_strKey, reinterpret_cast<const uint8_t*>(body.data()),
                                          body.size(), json);
    // Only a short frame or one with a bad length field gets a plain-text 400; every other frame
    // failure is answered inside a frame with status 200.
    if (frame == KSvridFrame::kFrameShort || frame == KSvridFrame::kFrameBadLength) {
        const std::string refusal = KSvridFrame::Describe(frame);
        return {kStatusUnreadable, "unreadable frame: " + refusal + "\n", false, refusal};
    }
    // Starts as a framed 200 with no refusal; the branches below only lower it.
    Reply reply{kStatusOk, {}, true, {}};
    int ret = kRetOk;
    const char* message = "";
    std::string identifier;
    if (frame != KSvridFrame::kFrameOk) {
        ret = kRetBadFrame;
        message = KSvridFrame::Describe(frame);
    } else if (KJsonValue request; !KJsonValue::ParseObject(json.data(), json.size(), request)) {
        ret = kRetNotAnObject;
        message = "the request is not a JSON object";
    } else {
        identifier = NewIdentifier();
        std::string error;
        // The && skips Record for an empty identifier, leaving error empty; a failing Record, such
        // as a repeated identifier, fills error instead.
        const bool issued = !identifier.empty() && m_store.Record(identifier, std::time(nullptr),
                                                                  error) == KSvridStore::kStoreOk;
        if (!issued) {
            reply.status = kStatusFailed;
            ret = kRetNotIssued;
            message = "no identifier could be issued";
            reply.refusal = error.empty() ? std::string("no random bytes") : error;
        }
    }
    // A non-zero ret always has a refusal, so every failure is logged by Svrid.
    if (ret != kRetOk && reply.refusal.empty())
        reply.refusal = message;
    reply.body = Framed(ret, message, identifier);
    // Framed returns "" when packing fails; the reply then falls back to an unframed 500.
    if (reply.body.empty())
        return {kStatusFailed, "cannot frame the answer\n", false, "cannot frame the answer"};
    return reply;
}

void KSvridService::Svrid(const httplib::Request& request, httplib::Response& response) {
    const Reply reply = Answer(request.body);
    // Only refusals are logged; an issued identifier leaves no line.
    if (!reply.refusal.empty())
        std::fprintf(stderr, "qorvex-server: svrid: refused a frame of %zu bytes from %s: %s\n",
                     request.body.size(), request.remote_addr.c_str(), reply.refusal.c_str());
    response.status = reply.status;
    response.set_content(reply.body, reply.framed ? "application/octet-stream" : "text/plain");
}
