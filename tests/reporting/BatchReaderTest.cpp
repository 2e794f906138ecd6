// The collection service's reading of a batch: records read back field by field, every broken
// envelope or block refused, and no byte sequence able to make it read outside the body.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "BlockBytes.h"
#include "KBatchReader.h"
#include "KInstallReport.h"
#include "KPublicBlock.h"
#include "RavikRecords.h"

namespace {

// The same mask is passed to the public block, the records and the reader, so texts written with
// it read back unchanged.
constexpr uint8_t kMask = 0xA7;
constexpr int32_t kSentAt = 1718000000;

using KDirectRavik::KBatchContent;
using KDirectRavik::KBatchReader;
using KDirectRavik::KInstallReport;
using KDirectRavik::KPublicBlock;
using KDirectRavik::KPublicValues;
using Reporter::RavikRecords;

class BatchReaderTest : public ::testing::Test {
protected:
    // Every schema in RavikRecords::kSchemas is registered before each test, so the reader knows
    // each table the records can use.
    void SetUp() override {
        for (const char* schema : RavikRecords::kSchemas)
            ASSERT_TRUE(m_reader.AddTable(schema));
        m_values.SetDeviceId("00112233445566778899AABBCCDDEEFF");
        m_values.SetInstallTime(1712345678);
    }

    // A batch of the given record blocks behind one public block.
    Bytes Batch(std::vector<std::unique_ptr<Reporter::ReportRavikData>> records) {
        KInstallReport report;
        auto publicBlock = std::make_unique<KPublicBlock>(kMask);
        publicBlock->Build(m_values, kSentAt);
        report.AddBlock(std::move(publicBlock));
        for (auto& record : records) {
            EXPECT_TRUE(record->Serialize());
            report.AddBlock(record->TakeBlock());
        }
        return report.Compose();
    }

    Bytes InstallBatch() {
        std::vector<std::unique_ptr<Reporter::ReportRavikData>> records;
        records.push_back(RavikRecords::Install(kMask, "CN"));
        return Batch(std::move(records));
    }

    // Each call overwrites the shared m_content, so tests read fields right after the Read they
    // check.
    int Read(const Bytes& batch) { return m_reader.Read(batch.data(), batch.size(), m_content); }

    // Puts length and CRC right again after a change to the blocks.
    static void Reseal(Bytes& batch) {
        batch[0] = static_cast<uint8_t>(batch.size());
        batch[1] = static_cast<uint8_t>(batch.size() >> 8);
        const uLong crc = crc32(0L, batch.data() + 13, static_cast<uInt>(batch.size() - 13));
        for (int i = 0; i < 4; ++i)
            batch[9 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }

    // Finds the position of the named field in the record's table and returns its number in
    // decimal or its raw bytes. "<missing>" matches no expected value, so a field that is not
    // there fails the comparison.
    std::string Field(size_t record, const char* name) const {
        const auto& values = m_content.m_vecRecords.at(record);
        const auto& fields = values.m_pTable->Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].first == name) {
                const auto& value = values.m_vecValues[i];
                return value.m_bIsNumber ? std::to_string(value.m_nNumber) : value.m_strBytes;
            }
        }
        return "<missing>";
    }

    KBatchReader m_reader{kMask};
    KPublicValues m_values;
    KBatchContent m_content;
};

TEST_F(BatchReaderTest, ReadsBackWhatTheClientWrote) {
    std::vector<std::unique_ptr<Reporter::ReportRavikData>> records;
    records.push_back(RavikRecords::Install(kMask, "CN"));
    records.push_back(RavikRecords::Startup(kMask, 12, true, "DE"));
    records.push_back(RavikRecords::Feedback(kMask, "解压后文件名乱码", "微信 abc", ""));
    const Bytes batch = Batch(std::move(records));
    ASSERT_EQ(Read(batch), KBatchReader::kBatchOk);

    EXPECT_EQ(m_content.m_public.DeviceIdText(), "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(m_content.m_public.m_strInstallTime, "1712345678");
    // The numbers below are whatever the public block and the record builders put in; the test
    // only requires that they come back unchanged.
    EXPECT_EQ(m_content.m_public.m_nTryNo, 1060);
    EXPECT_EQ(m_content.m_public.m_nTid1, 5000);
    EXPECT_EQ(m_content.m_public.m_nTid2, 66);
    EXPECT_EQ(m_content.m_nSentAt, kSentAt);
    ASSERT_EQ(m_content.m_vecRecords.size(), 3u);

    EXPECT_EQ(m_content.m_vecRecords[0].m_pTable->TableName(), "kelb_install");
    EXPECT_EQ(Field(0, "point"), "1");
    EXPECT_EQ(Field(0, "region"), "CN");
    EXPECT_EQ(m_content.m_vecRecords[1].m_pTable->TableName(), "kelb_startup");
    EXPECT_EQ(Field(1, "days"), "12");
    EXPECT_EQ(Field(1, "isdefview"), "2");
    EXPECT_EQ(Field(1, "isvip"), "1");
    EXPECT_EQ(Field(1, "vm_user"), "0");
    EXPECT_EQ(Field(1, "ver"), "3");
    EXPECT_EQ(Field(1, "region"), "DE");
    EXPECT_EQ(Field(2, "product"), "13");
    EXPECT_EQ(Field(2, "fedback"), "解压后文件名乱码");
    EXPECT_EQ(Field(2, "contact"), "微信 abc");
    EXPECT_EQ(Field(2, "region"), "");
}

TEST_F(BatchReaderTest, RefusesBrokenBatches) {
    const Bytes good = InstallBatch();
    // The offsets used in the cases below are counted within this exact 111-byte install batch.
    ASSERT_EQ(good.size(), 111u);
    struct Case {
        const char* name;
        Bytes batch;
        int result;
    };
    // Cases that leave the envelope as it was stop at the length, version or CRC check. Resealed
    // cases pass those checks and fail inside the blocks.
    auto changed = [&](auto change, bool reseal) {
        Bytes batch = good;
        change(batch);
        if (reseal)
            Reseal(batch);
        return batch;
    };
    const std::vector<Case> cases = {
        {"empty", {}, KBatchReader::kBatchTooShort},
        {"header only, cut", Bytes(good.begin(), good.begin() + 12), KBatchReader::kBatchTooShort},
        {"length one short", changed([](Bytes& b) { b[0] -= 1; }, false),
         KBatchReader::kBatchBadLength},
        {"one byte appended", changed([](Bytes& b) { b.push_back(0); }, false),
         KBatchReader::kBatchBadLength},
        {"version byte", changed([](Bytes& b) { b[2] = 1; }, false),
         KBatchReader::kBatchBadVersion},
        {"version value", changed([](Bytes& b) { b[3] = 4; }, false),
         KBatchReader::kBatchBadVersion},
        {"CRC", changed([](Bytes& b) { b[12] ^= 0x01; }, false), KBatchReader::kBatchBadCrc},
        {"a block byte without a new CRC", changed([](Bytes& b) { b[100] ^= 0x10; }, false),
         KBatchReader::kBatchBadCrc},
        {"count 3", changed([](Bytes& b) { b[7] = 3; }, false), KBatchReader::kBatchBadCount},
        {"count 1", changed([](Bytes& b) { b[7] = 1; }, false), KBatchReader::kBatchBadCount},
        {"truncated record", changed([](Bytes& b) { b.resize(b.size() - 1); }, true),
         KBatchReader::kBatchBadRecord},
        {"half a table id", changed([](Bytes& b) { b.push_back(0x96); }, true),
         KBatchReader::kBatchBadRecord},
        {"unknown table id", changed([](Bytes& b) { b[88] = 0x97; }, true),
         KBatchReader::kBatchUnknownTable},
        {"public block table id", changed([](Bytes& b) { b[13] = 2; }, true),
         KBatchReader::kBatchBadPublicBlock},
        {"device id of 15 bytes", changed([](Bytes& b) { b[15] = 15; }, true),
         KBatchReader::kBatchBadPublicBlock},
        {"text length past the end", changed([](Bytes& b) { b[b.size() - 3] = 0x40; }, true),
         KBatchReader::kBatchBadRecord},
        {"bits above the last bit field", changed([](Bytes& b) { b[90] = 0x04; }, true),
         KBatchReader::kBatchBadRecord},
        {"public block alone", changed([](Bytes& b) { b.resize(88); }, true),
         KBatchReader::kBatchNoRecord},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.batch), c.result) << c.name;
    EXPECT_EQ(Read(good), KBatchReader::kBatchOk);
}

TEST_F(BatchReaderTest, WrongMaskGarblesTextsButNotTheLayout) {
    // XOR with 0xFF gives a different mask, so this reader parses the same layout but decodes the
    // texts differently.
    KBatchReader other(kMask ^ 0xFF);
    for (const char* schema : RavikRecords::kSchemas)
        ASSERT_TRUE(other.AddTable(schema));
    const Bytes batch = InstallBatch();
    ASSERT_EQ(other.Read(batch.data(), batch.size(), m_content), KBatchReader::kBatchOk);
    // The install time is one of the masked texts, so it comes back changed while the read as a
    // whole still succeeds.
    EXPECT_NE(m_content.m_public.m_strInstallTime, "1712345678");
}

TEST_F(BatchReaderTest, TablesMustBeReadableAndDistinct) {
    // The install schema was already added in SetUp, so adding it a second time is refused.
    EXPECT_FALSE(m_reader.AddTable(RavikRecords::kInstallSchema));
    EXPECT_FALSE(m_reader.AddTable("public:1 a:int"));
    // These three are refused: a schema named public with id 1, one with a trailing space, and one
    // with a float field. The last one, with int64, binary and short fields, is accepted.
    EXPECT_FALSE(m_reader.AddTable("t:500 a:int "));
    EXPECT_FALSE(m_reader.AddTable("t:501 a:float"));
    EXPECT_TRUE(m_reader.AddTable("t:502 a:int64 b:binary c:short"));
}

// Random bodies and mutations of real batches, the latter resealed so that they get past the
// checksum into the block parsers. Under the sanitizer build any read outside a body fails.
TEST_F(BatchReaderTest, SurvivesRandomAndMutatedBodies) {
    // A fixed seed makes the 4000 rounds the same on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<Bytes> seeds;
    seeds.push_back(InstallBatch());
    {
        std::vector<std::unique_ptr<Reporter::ReportRavikData>> records;
        records.push_back(RavikRecords::Startup(kMask, 1, false, "CN"));
        records.push_back(RavikRecords::Feedback(kMask, "文本", "x", "CN"));
        seeds.push_back(Batch(std::move(records)));
    }
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        Bytes body;
        // One round in four is random bytes of 0 to 299 length. In every eighth round with at
        // least 13 bytes, the bytes that the version cases alter are set to the values a good
        // batch uses, bytes 4 to 6 are zeroed, and the batch is resealed, so the random body gets
        // past the header checks.
        if (round % 4 == 0) {
            body.resize(random() % 300);
            for (uint8_t& byte : body)
                byte = static_cast<uint8_t>(random());
            if (body.size() >= 13 && round % 8 == 0) {
                body[2] = 2;
                body[3] = 3;
                body[4] = body[5] = body[6] = 0;
                Reseal(body);
            }
        } else {
            // The other rounds make one to four edits to a real batch: replacing, deleting or
            // inserting a byte. Offsets start at 13, so the header is never changed directly, but
            // an erase or insert changes the length.
            body = seeds[random() % seeds.size()];
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const size_t at = 13 + random() % (body.size() - 13);
                switch (random() % 3) {
                case 0:
                    body[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    body.erase(body.begin() + static_cast<long>(at));
                    break;
                default:
                    body.insert(body.begin() + static_cast<long>(at),
                                static_cast<uint8_t>(random()));
                    break;
                }
            }
            // Only half of the mutated batches are resealed; the rest must be refused by the
            // length or CRC check.
            if (round % 2 == 0)
                Reseal(body);
        }
        const int result = Read(body);
        if (result == KBatchReader::kBatchOk) {
            ++accepted;
            // Any batch that is accepted must hold at least one record, and each record must have
            // exactly one value for each field of its table.
            ASSERT_FALSE(m_content.m_vecRecords.empty());
            for (const auto& record : m_content.m_vecRecords)
                ASSERT_EQ(record.m_vecValues.size(), record.m_pTable->Fields().size());
        }
    }
    // Single-byte changes inside a number field still parse; most mutations must not.
    EXPECT_GT(accepted, 0);
    // At most 2999 of the 4000 rounds may be accepted, so most random bodies and mutations must
    // still be refused.
    EXPECT_LT(accepted, 3000);
}

} // namespace
