// One upload batch: the envelope and the finished blocks, public block first. The batch owns
// its blocks. Sending the bytes is the caller's business.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KInstallSerialize.h"
#include "KPublicValues.h"
#include "ReportRavikData.h"

namespace KDirectRavik {

class KInstallReport {
public:
    KInstallReport();
    virtual ~KInstallReport();
    KInstallReport(const KInstallReport&) = delete;
    KInstallReport& operator=(const KInstallReport&) = delete;

    // Takes a finished block.
    void AddBlock(std::unique_ptr<KInstallSerialize> block);
    size_t BlockCount() const { return m_vecBlocks.size(); }

    // The request body: the envelope with length and CRC-32, then every block in order.
    std::vector<uint8_t> Compose() const;

    // The batch of one record: serialises the collector and puts a public block built from
    // values, with the time of sending read now, before it. Null when the record cannot be
    // serialised; nothing is to be sent then.
    static std::unique_ptr<KInstallReport>
    FromRecord(Reporter::ReportRavikData& record, const KPublicValues& values, uint8_t nStringMask);

private:
    std::vector<std::unique_ptr<KInstallSerialize>> m_vecBlocks;
};

} // namespace KDirectRavik
