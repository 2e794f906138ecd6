/*
 * Validates an upload batch in a fixed order: header length, version, CRC-32 of the block bytes,
 * the public block, then each record block looked up by its table id. It stops at the first
 * failure with a Result code. The public block is read with a KReadKFMT built from the same layout
 * string the writer uses, and its named fields are copied into KBatchContent. Record tables must
 * be registered with AddTable before Read can accept them.
 */
#include "KBatchReader.h"

#include <zlib.h>

#include "KBatchLayout.h"
#include "KPublicBlock.h"

namespace KDirectRavik {

namespace {

// Assembles width bytes, least significant first; for example, the bytes 0D 00 give 13.
uint64_t LittleEndianAt(const uint8_t* data, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(data[i]) << (8 * i);
    return value;
}

// Returns the field's position, or fields.size() when the name is absent. ReadPublic asks only for
// names that kPublicBlockLayout contains.
size_t FieldIndex(const KReadKFMT& table, const char* name) {
    const KFieldList& fields = table.Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].first == name)
            return i;
    }
    return fields.size();
}

} // namespace

KBatchReader::KBatchReader(uint8_t nStringMask)
    : m_nStringMask(nStringMask), m_public(nStringMask) {
    // The public schema is parsed once here; its id, 1, is then reserved against every record
    // table.
    m_public.ParseFormat(kPublicBlockLayout);
}

bool KBatchReader::AddTable(const std::string& schema) {
    KReadKFMT table(m_nStringMask);
    // Read picks a table by id alone, so a schema that reuses the public id or an id already added
    // is refused.
    if (!table.ParseFormat(schema) || table.TableId() == m_public.TableId() ||
        FindTable(table.TableId()))
        return false;
    m_vecTables.push_back(std::move(table));
    return true;
}

const KReadKFMT* KBatchReader::FindTable(uint16_t tableId) const {
    for (const KReadKFMT& table : m_vecTables) {
        if (table.TableId() == tableId)
            return &table;
    }
    return nullptr;
}

bool KBatchReader::ReadPublic(KByteCursor& cursor, KBatchContent& content) const {
    std::vector<KFieldValue> values;
    if (m_public.ReadBlock(cursor, values) != KReadKFMT::kReadOk)
        return false;
    const auto value = [&](const char* name) -> const KFieldValue& {
        return values[FieldIndex(m_public, name)];
    };
    const std::string& device = value("device").m_strBytes;
    // The schema types the device as binary of any length; only exactly 16 bytes, the array size,
    // are accepted.
    if (device.size() != content.m_public.m_arrDeviceId.size())
        return false;
    for (size_t i = 0; i < device.size(); ++i)
        content.m_public.m_arrDeviceId[i] = static_cast<uint8_t>(device[i]);
    // KFieldValue holds every number as int64, and these casts narrow it back to the 32-bit
    // fields. tryno was read as an unsigned short.
    content.m_public.m_nTid1 = static_cast<int32_t>(value("tid1").m_nNumber);
    content.m_public.m_nTid2 = static_cast<int32_t>(value("tid2").m_nNumber);
    content.m_public.m_nTryNo = static_cast<int32_t>(value("tryno").m_nNumber);
    content.m_public.m_strInstallTime = value("install_time").m_strBytes;
    content.m_public.m_strConstant = value("constant").m_strBytes;
    content.m_nSentAt = static_cast<int32_t>(value("sent_at").m_nNumber);
    return true;
}

int KBatchReader::Read(const uint8_t* data, size_t size, KBatchContent& content) const {
    // Cleared first so that content never mixes an earlier batch with this one. On failure it may
    // still hold what was read before the failing step.
    content = KBatchContent();
    if (!data || size < kBatchHeaderSize)
        return kBatchTooShort;
    // Only the low 16 bits of size are compared, matching the 2-byte field; a 65549-byte batch
    // passes with a field of 13.
    if (LittleEndianAt(data + kBatchLengthOffset, 2) != (size & 0xFFFF))
        return kBatchBadLength;
    if (data[kBatchVersionByteOffset] != kBatchVersionByte ||
        LittleEndianAt(data + kBatchVersionOffset, 4) != kBatchVersion)
        return kBatchBadVersion;
    const uint8_t* blocks = data + kBatchHeaderSize;
    const size_t blocksSize = size - kBatchHeaderSize;
    // zlib takes at most 4 GiB at once; a batch is far below that, the service bounds it.
    if (blocksSize > 0xFFFFFFFFu ||
        crc32(crc32(0L, Z_NULL, 0), blocks, static_cast<uInt>(blocksSize)) !=
            LittleEndianAt(data + kBatchCrcOffset, 4))
        return kBatchBadCrc;

    // The public block must come first, followed by at least one record block.
    KByteCursor cursor(blocks, blocksSize);
    if (!ReadPublic(cursor, content))
        return kBatchBadPublicBlock;
    if (cursor.Remaining() == 0)
        return kBatchNoRecord;
    // Starts at 1 because the public block counts, as in the writer's header; a public block plus
    // two records must give 3.
    size_t count = 1;
    while (cursor.Remaining() != 0) {
        // The id is peeked on a copy so that ReadBlock reads the block from its start, reads the
        // id again and checks it.
        KByteCursor peek = cursor;
        uint64_t tableId = 0;
        if (!peek.ReadLittleEndian(2, tableId))
            return kBatchBadRecord;
        const KReadKFMT* table = FindTable(static_cast<uint16_t>(tableId));
        if (!table)
            return kBatchUnknownTable;
        KRecordValues record;
        record.m_pTable = table;
        if (table->ReadBlock(cursor, record.m_vecValues) != KReadKFMT::kReadOk)
            return kBatchBadRecord;
        content.m_vecRecords.push_back(std::move(record));
        ++count;
    }
    // Checked only after every block has parsed, so a count mismatch is reported only for an
    // otherwise well-formed batch.
    if (LittleEndianAt(data + kBatchCountOffset, 2) != count)
        return kBatchBadCount;
    return kBatchOk;
}

const char* KBatchReader::Describe(int result) {
    switch (result) {
    case kBatchOk:
        return "accepted";
    case kBatchTooShort:
        return "shorter than the batch header";
    case kBatchBadLength:
        return "length field differs from the body length";
    case kBatchBadVersion:
        return "unknown batch version";
    case kBatchBadCrc:
        return "CRC-32 mismatch";
    case kBatchBadPublicBlock:
        return "public block does not parse";
    case kBatchNoRecord:
        return "no record after the public block";
    case kBatchUnknownTable:
        return "unknown table id";
    case kBatchBadRecord:
        return "record block does not parse";
    case kBatchBadCount:
        return "block count differs from the blocks present";
    }
    return "unknown result";
}

} // namespace KDirectRavik
