/*
 * Writes the public block in the field order of kPublicBlockLayout. Fields that carry no
 * installation value are filled with fixed zeros, a 1 and empty texts.
 */
#include "KPublicBlock.h"

#include <ctime>

namespace KDirectRavik {

KPublicBlock::KPublicBlock(uint8_t nStringMask) : KInstallSerialize(nStringMask) {
    SetTableId(kTableId);
}

void KPublicBlock::Build(const KPublicValues& values) {
    // The current time is cut to 32 bits before it is handed to the overload that writes it.
    Build(values, static_cast<int32_t>(std::time(nullptr)));
}

void KPublicBlock::Build(const KPublicValues& values, int32_t sentAt) {
    // No WriteBit call is made, so Finish emits an empty bit area and the block is the table id
    // followed by the body.
    WriteBinary(values.m_arrDeviceId.data(), static_cast<uint16_t>(values.m_arrDeviceId.size()));
    WriteInt(values.m_nTid1);
    WriteInt(values.m_nTid2);
    WriteInt(0);
    WriteInt(0);
    WriteByte(1);
    WriteShort(static_cast<uint16_t>(values.m_nTryNo));
    WriteInt(0);
    WriteInt(sentAt);
    WriteInt(0);
    WriteString("");
    WriteString("1");
    WriteString(values.m_strInstallTime);
    WriteString(values.m_strConstant);
    WriteString("");
    WriteString("");
    Finish();
}

} // namespace KDirectRavik
