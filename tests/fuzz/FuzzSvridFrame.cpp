// The server-identifier service's reading of a request: the frame, then the JSON inside it. Each
// input is read as it came and with its length and check value made right, so that mutations
// reach the decryption and the JSON reader behind the frame's checks.
#include <cstdint>
#include <string>

#include "FuzzKeys.h"
#include "KJsonValue.h"
#include "KSvridFrame.h"

namespace {

void Read(const uint8_t* data, size_t size) {
    std::string json;
    if (KSvridFrame::Unpack(kFuzzExchangeKey, data, size, json) != KSvridFrame::kFrameOk)
        return;
    KJsonValue request;
    KJsonValue::ParseObject(json.data(), json.size(), request);
}

void PutLittleEndian(std::string& frame, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        frame[at + i] = static_cast<char>(value >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read(data, size);
    if (size < KSvridFrame::kHeadSize)
        return 0;
    std::string frame(reinterpret_cast<const char*>(data), size);
    const auto* cipher = reinterpret_cast<const uint8_t*>(frame.data()) + KSvridFrame::kHeadSize;
    const size_t cipherSize = size - KSvridFrame::kHeadSize;
    PutLittleEndian(frame, 0, static_cast<uint32_t>(size));
    PutLittleEndian(frame, 8, KSvridFrame::CheckValue(kFuzzExchangeKey, cipher, cipherSize));
    Read(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    return 0;
}
