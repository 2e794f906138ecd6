// The collection service's batch reader, with the schemas the service knows, on any body: as it
// came, and with its length and CRC made right, so that mutations reach the blocks behind the
// envelope's checks.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "KBatchLayout.h"
#include "KBatchReader.h"
#include "RavikRecords.h"

namespace {

const KDirectRavik::KBatchReader& Reader() {
    static const KDirectRavik::KBatchReader* reader = [] {
        // The mask of the seeds; a fuzzed body is as foreign to any other.
        auto* made = new KDirectRavik::KBatchReader(0xA7);
        for (const char* schema : Reporter::RavikRecords::kSchemas)
            made->AddTable(schema);
        return made;
    }();
    return *reader;
}

std::vector<uint8_t> Resealed(const uint8_t* data, size_t size) {
    using namespace KDirectRavik;
    std::vector<uint8_t> batch(data, data + size);
    batch[kBatchLengthOffset] = static_cast<uint8_t>(size);
    batch[kBatchLengthOffset + 1] = static_cast<uint8_t>(size >> 8);
    const uLong crc =
        crc32(0L, batch.data() + kBatchHeaderSize, static_cast<uInt>(size - kBatchHeaderSize));
    for (size_t i = 0; i < 4; ++i)
        batch[kBatchCrcOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
    return batch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KDirectRavik::KBatchContent content;
    Reader().Read(data, size, content);
    if (size >= KDirectRavik::kBatchHeaderSize && size <= 0xFFFF) {
        const std::vector<uint8_t> batch = Resealed(data, size);
        KDirectRavik::KBatchContent resealed;
        Reader().Read(batch.data(), batch.size(), resealed);
    }
    return 0;
}
