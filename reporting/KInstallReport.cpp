/*
 * Builds an upload batch. FromRecord serialises one record collector and puts a freshly built
 * public block before it. Compose writes the KBatchLayout header, then each block, and patches the
 * length and CRC-32 once every byte is known; these are the fields KBatchReader checks.
 */
#include "KInstallReport.h"

#include <zlib.h>

#include "KBatchLayout.h"
#include "KGrowBuffer.h"
#include "KPublicBlock.h"

namespace KDirectRavik {

KInstallReport::KInstallReport() = default;

KInstallReport::~KInstallReport() = default;

void KInstallReport::AddBlock(std::unique_ptr<KInstallSerialize> block) {
    m_vecBlocks.push_back(std::move(block));
}

std::vector<uint8_t> KInstallReport::Compose() const {
    KGrowBuffer batch;
    // Length and CRC start as 0 placeholders and are rewritten below. The block count is written
    // now, truncated to 2 bytes.
    batch.AppendLittleEndian(0, 2);
    batch.AppendLittleEndian(kBatchVersionByte, 1);
    batch.AppendLittleEndian(kBatchVersion, 4);
    batch.AppendLittleEndian(m_vecBlocks.size(), 2);
    batch.AppendLittleEndian(0, 4);
    // The CRC covers only the block bytes after the 13-byte header, which is what the reader
    // computes it over.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const auto& block : m_vecBlocks) {
        batch.Append(block->Block(), block->BlockSize());
        crc = crc32(crc, block->Block(), static_cast<uInt>(block->BlockSize()));
    }
    // The length counts the whole batch, header included, truncated to its low 16 bits.
    batch.PutLittleEndian(kBatchLengthOffset, batch.Size(), 2);
    batch.PutLittleEndian(kBatchCrcOffset, crc, 4);
    return {batch.Data(), batch.Data() + batch.Size()};
}

std::unique_ptr<KInstallReport> KInstallReport::FromRecord(Reporter::ReportRavikData& record,
                                                           const KPublicValues& values,
                                                           uint8_t nStringMask) {
    // Serialize runs first, so a record that fails yields no report and no public block is built.
    if (!record.Serialize())
        return nullptr;
    auto report = std::make_unique<KInstallReport>();
    auto publicBlock = std::make_unique<KPublicBlock>(nStringMask);
    publicBlock->Build(values);
    report->AddBlock(std::move(publicBlock));
    report->AddBlock(record.TakeBlock());
    return report;
}

} // namespace KDirectRavik
