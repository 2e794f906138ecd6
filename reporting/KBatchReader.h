// Checks and reads an upload batch as the collection service receives it: the envelope, the
// public block and every record block against the known schemas. Any byte sequence is safe to
// hand in; nothing is read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KPublicValues.h"
#include "KReadKFMT.h"

namespace KDirectRavik {

// One record of a batch: its table and one value per schema field, in schema order.
struct KRecordValues {
    const KReadKFMT* m_pTable = nullptr;
    std::vector<KFieldValue> m_vecValues;
};

struct KBatchContent {
    KPublicValues m_public;
    int32_t m_nSentAt = 0;
    std::vector<KRecordValues> m_vecRecords;
};

class KBatchReader {
public:
    enum Result {
        kBatchOk = 0,
        kBatchTooShort,
        kBatchBadLength,
        kBatchBadVersion,
        kBatchBadCrc,
        kBatchBadPublicBlock,
        kBatchNoRecord,
        kBatchUnknownTable,
        kBatchBadRecord,
        kBatchBadCount,
    };

    explicit KBatchReader(uint8_t nStringMask);
    KBatchReader(const KBatchReader&) = delete;
    KBatchReader& operator=(const KBatchReader&) = delete;

    // A record table the batches may carry; false for a schema that cannot be read or whose
    // table id is taken.
    bool AddTable(const std::string& schema);
    const std::vector<KReadKFMT>& Tables() const { return m_vecTables; }

    int Read(const uint8_t* data, size_t size, KBatchContent& content) const;

    // A short English reason for a result, for the log and the answer.
    static const char* Describe(int result);

private:
    const KReadKFMT* FindTable(uint16_t tableId) const;
    bool ReadPublic(KByteCursor& cursor, KBatchContent& content) const;

    uint8_t m_nStringMask;
    KReadKFMT m_public;
    std::vector<KReadKFMT> m_vecTables;
};

} // namespace KDirectRavik
