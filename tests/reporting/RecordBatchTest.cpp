// The three records, the public block and the upload batch: sizes, envelope and checksum as the
// collection service expects them.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "BlockBytes.h"
#include "KInstallReport.h"
#include "KPublicBlock.h"
#include "RavikRecords.h"

namespace {

// Unmasked XORs with this same value to read the string fields back.
constexpr uint8_t kMask = 0x2B;
// Sending time in seconds passed to KPublicBlock::Build. The batch tests find it at offset 56.
constexpr int32_t kSentAt = 1718000000;

using KDirectRavik::KInstallReport;
using KDirectRavik::KPublicBlock;
using KDirectRavik::KPublicValues;
using Reporter::RavikRecords;

// Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
// that return void.
Bytes Serialized(Reporter::ReportRavikData& data) {
    EXPECT_TRUE(data.Serialize());
    return BlockOf(*data.TakeBlock());
}

// The public block is added first and the record second. Compose then puts the batch header in
// front of both.
Bytes BatchOf(Reporter::ReportRavikData& record, const KPublicValues& values, int32_t sentAt) {
    EXPECT_TRUE(record.Serialize());
    KInstallReport report;
    auto publicBlock = std::make_unique<KPublicBlock>(kMask);
    publicBlock->Build(values, sentAt);
    report.AddBlock(std::move(publicBlock));
    report.AddBlock(record.TakeBlock());
    return report.Compose();
}

// Undoes the string mask byte by byte; at() throws if the range passes the end.
std::string Unmasked(const Bytes& bytes, size_t offset, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += static_cast<char>(bytes.at(offset + i) ^ kMask);
    return text;
}

TEST(RecordBatch, RecordBlockSizesWithCountryCN) {
    const Bytes install = Serialized(*RavikRecords::Install(kMask, "CN"));
    ASSERT_EQ(install.size(), 23u);
    // Id 150 = 0x96 gives 96 00. The country "CN" is the last two bytes, at offsets 21 and 22.
    EXPECT_EQ(HexOf(Bytes(install.begin(), install.begin() + 4)), "96 00 00 01");
    EXPECT_EQ(Unmasked(install, 21, 2), "CN");

    for (bool isVip : {false, true}) {
        const Bytes startup = Serialized(*RavikRecords::Startup(kMask, 42, isVip, "CN"));
        ASSERT_EQ(startup.size(), 59u);
        EXPECT_EQ(HexOf(Bytes(startup.begin(), startup.begin() + 7)),
                  isVip ? "93 00 04 2A 00 00 00" : "93 00 00 2A 00 00 00");
        EXPECT_EQ(Unmasked(startup, 57, 2), "CN");
    }

    const std::string feedback = "压缩太慢了";
    const std::string contact = "qq 12345";
    const Bytes feedbackBlock = Serialized(*RavikRecords::Feedback(kMask, feedback, contact, "CN"));
    // 18 fixed bytes: 2 id, 4 product, 2 feedback length, 4 version, 2 contact length, 2 country
    // length. The masked texts come on top; feedback starts at offset 8.
    EXPECT_EQ(feedbackBlock.size(), 16 + feedback.size() + contact.size() + 2);
    EXPECT_EQ(HexOf(Bytes(feedbackBlock.begin(), feedbackBlock.begin() + 6)), "94 00 0D 00 00 00");
    EXPECT_EQ(Unmasked(feedbackBlock, 8, feedback.size()), feedback);
}

TEST(RecordBatch, EmptyCountryIsAnEmptyText) {
    const Bytes install = Serialized(*RavikRecords::Install(kMask, ""));
    // The empty country writes only its zero length, so the record is two bytes shorter than with
    // "CN".
    ASSERT_EQ(install.size(), 21u);
    EXPECT_EQ(HexOf(Bytes(install.end() - 2, install.end())), "00 00");
}

// The batch is 13 header bytes, a 75-byte public block and the 23-byte record, and 111 = 0x6F
// heads the batch. The install time 1712345678 is ten masked characters at offset 71, after its
// length 10 at 69. The record's id 96 00 starts at 88 = 13 + 75.
TEST(RecordBatch, InstallBatchLayout) {
    KPublicValues values;
    values.SetDeviceId("0123456789ABCDEF0123456789abcdef");
    values.SetInstallTime(1712345678);
    const Bytes batch = BatchOf(*RavikRecords::Install(kMask, "CN"), values, kSentAt);
    ASSERT_EQ(batch.size(), 111u);
    EXPECT_EQ(HexOf(Bytes(batch.begin(), batch.begin() + 9)), "6F 00 02 03 00 00 00 02 00");
    EXPECT_EQ(HexOf(Bytes(batch.begin() + 13, batch.begin() + 17)), "01 00 10 00");
    EXPECT_EQ(HexOf(Bytes(batch.begin() + 17, batch.begin() + 33)),
              "01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF");
    EXPECT_EQ(LittleEndian(batch, 33, 4), 5000u);
    EXPECT_EQ(LittleEndian(batch, 37, 4), 66u);
    EXPECT_EQ(HexOf(Bytes(batch.begin() + 41, batch.begin() + 51)),
              "00 00 00 00 00 00 00 00 01 24");
    // 1060 = 0x0424 is read from bytes 50 and 51. Byte 50 (24) is also the last byte of the range
    // checked just above.
    EXPECT_EQ(LittleEndian(batch, 50, 2), 1060u);
    EXPECT_EQ(LittleEndian(batch, 56, 4), static_cast<uint32_t>(kSentAt));
    EXPECT_EQ(LittleEndian(batch, 64, 2), 0u);
    EXPECT_EQ(LittleEndian(batch, 66, 2), 1u);
    EXPECT_EQ(Unmasked(batch, 68, 1), "1");
    EXPECT_EQ(LittleEndian(batch, 69, 2), 10u);
    EXPECT_EQ(Unmasked(batch, 71, 10), "1712345678");
    EXPECT_EQ(LittleEndian(batch, 81, 2), 1u);
    EXPECT_EQ(Unmasked(batch, 83, 1), "0");
    EXPECT_EQ(HexOf(Bytes(batch.begin() + 84, batch.begin() + 90)), "00 00 00 00 96 00");

    // The CRC-32 covers everything after the 13-byte header. It can only be known once every block
    // is laid out, and it is stored low byte first at offset 9.
    const uLong crc = crc32(0L, batch.data() + 13, static_cast<uInt>(batch.size() - 13));
    EXPECT_EQ(LittleEndian(batch, 9, 4), crc);
}

TEST(RecordBatch, MissingDeviceAndInstallTime) {
    const KPublicValues values;
    const Bytes batch = BatchOf(*RavikRecords::Install(kMask, "CN"), values, kSentAt);
    // With no install time the text is the single character "0", nine bytes shorter than ten
    // digits. So the public block is 66 bytes and the batch 13 + 66 + 23.
    ASSERT_EQ(batch.size(), 13u + 66 + 23);
    EXPECT_EQ(HexOf(Bytes(batch.begin() + 17, batch.begin() + 33)),
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(LittleEndian(batch, 69, 2), 1u);
    EXPECT_EQ(Unmasked(batch, 71, 1), "0");
}

TEST(RecordBatch, DeviceIdTextToBytes) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"0aFF1", "0A FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"00112233445566778899AABBCCDDEEFF1122", "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"},
    };
    // Two hex digits, in either case, make each byte. The prefilled 0x77 never shows, so all 16
    // bytes are written every time. A short text is zero-filled, a text longer than 32 digits is
    // cut, and the odd last digit of "0aFF1" is dropped.
    for (const Case& c : cases) {
        KPublicValues values;
        values.m_arrDeviceId.fill(0x77);
        values.SetDeviceId(c.text);
        EXPECT_EQ(HexOf(values.m_arrDeviceId.data(), values.m_arrDeviceId.size()), c.bytes)
            << c.text;
    }
}

// Two batches built one second apart differ only at the sending time (56 to 59) and the CRC (9 to
// 12).
TEST(RecordBatch, SendingTimeChangesOnlyTheTimeAndTheCrc) {
    KPublicValues values;
    values.SetInstallTime(1712345678);
    const Bytes first = BatchOf(*RavikRecords::Startup(kMask, 3, false, "CN"), values, kSentAt);
    const Bytes later = BatchOf(*RavikRecords::Startup(kMask, 3, false, "CN"), values, kSentAt + 1);
    ASSERT_EQ(first.size(), later.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i] != later[i])
            differing.push_back(i);
    }
    ASSERT_FALSE(differing.empty());
    for (size_t offset : differing)
        EXPECT_TRUE((offset >= 9 && offset < 13) || (offset >= 56 && offset < 60)) << offset;
    EXPECT_EQ(LittleEndian(later, 56, 4), static_cast<uint32_t>(kSentAt + 1));
}

TEST(RecordBatch, FromRecordBuildsTheWholeBatchOrNothing) {
    KPublicValues values;
    values.SetInstallTime(1712345678);
    auto feedback = RavikRecords::Feedback(kMask, "好", "a@b.c", "CN");
    const auto report = KInstallReport::FromRecord(*feedback, values, kMask);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->BlockCount(), 2u);
    const Bytes batch = report->Compose();
    EXPECT_EQ(batch.size(), 13u + 75 + 16 + 3 + 5 + 2);
    EXPECT_EQ(LittleEndian(batch, 0, 2), batch.size());
    EXPECT_EQ(LittleEndian(batch, 88, 2), 148u);

    Reporter::ReportRavikData incomplete(kMask);
    incomplete.SetFormat(RavikRecords::kFeedbackSchema);
    incomplete.AddInt("product", 13);
    // The record lacks most of its fields, so it cannot be serialized, and FromRecord returns no
    // report at all.
    EXPECT_FALSE(KInstallReport::FromRecord(incomplete, values, kMask));
}

} // namespace
