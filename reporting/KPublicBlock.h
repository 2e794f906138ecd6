// The public block (table 1) of an upload batch: the installation's values and the moment of
// sending, in a fixed layout without a bit area.
#pragma once

#include <cstdint>

#include "KInstallSerialize.h"
#include "KPublicValues.h"

namespace KDirectRavik {

// The layout Build writes, spelt as a KFMT schema so that the collection service reads the
// block with the same reader as the records. The device id is a 16-byte binary field, which is
// exactly its 2-byte length 16 followed by the bytes.
inline constexpr const char* kPublicBlockLayout =
    "public:1 device:binary tid1:int tid2:int zero1:int zero2:int one:byte tryno:short "
    "zero3:int sent_at:int zero4:int empty1:string one_text:string install_time:string "
    "constant:string empty2:string empty3:string";

class KPublicBlock final : public KInstallSerialize {
public:
    static constexpr uint16_t kTableId = 1;

    explicit KPublicBlock(uint8_t nStringMask);

    // Writes the body and finishes the block; the time of sending is read now.
    void Build(const KPublicValues& values);
    // sentAt: seconds since 1970-01-01 UTC, truncated to 32 bits.
    void Build(const KPublicValues& values, int32_t sentAt);
};

} // namespace KDirectRavik
