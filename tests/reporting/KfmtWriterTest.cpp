// The KFMT writer: schema parsing, the typed writes, the block layout and the collector's
// binding pass, against the worked examples of the format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockBytes.h"
#include "KGrowBuffer.h"
#include "KSerializeKFMT.h"
#include "ReportRavikData.h"

namespace {

// XORed onto each byte of string fields only. Number, bit and binary fields are written unmasked,
// as the expected blocks below show.
constexpr uint8_t kMask = 0x5A;

using Reporter::ReportRavikData;

// Values may be added before or after SetFormat; Serialize lays them out in schema order. The id
// 300 = 0x012C is written 2C 01. Both bit fields share one byte right after the id (a in bit 0, c
// in bit 1, giving 01). After that come b as four bytes (07 00 00 00) and d as one byte (FF).
TEST(KfmtWriter, WorkedExampleInAnyValueOrder) {
    ReportRavikData data(kMask);
    data.AddInt("d", 255);
    data.AddInt("b", 7);
    ASSERT_TRUE(data.SetFormat("t:300 a:bit b:int c:bit d:byte"));
    data.AddInt("c", 0);
    data.AddInt("a", 1);
    ASSERT_TRUE(data.Serialize());
    const auto block = data.TakeBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(HexOf(BlockOf(*block)), "2C 01 01 07 00 00 00 FF");
    // The block is handed over only once; a second TakeBlock yields nothing.
    EXPECT_FALSE(data.TakeBlock());
}

TEST(KfmtWriter, FeedbackSchemaHasFiveFieldsAndNoBitArea) {
    KSerializeKFMT kfmt(kMask);
    ASSERT_TRUE(kfmt.ParseFormat(
        "kelb_feedback:148 product:int fedback:string ver:int contact:string region:string"));
    EXPECT_EQ(kfmt.TableName(), "kelb_feedback");
    EXPECT_EQ(kfmt.SchemaId(), 148);
    const KFieldList expected = {{"product", "int"},
                                 {"fedback", "string"},
                                 {"ver", "int"},
                                 {"contact", "string"},
                                 {"region", "string"}};
    EXPECT_EQ(kfmt.Fields(), expected);

    EXPECT_TRUE(kfmt.WriteField("product", int32_t{13}));
    EXPECT_TRUE(kfmt.WriteField("fedback", std::string("ok")));
    EXPECT_TRUE(kfmt.WriteField("ver", int32_t{1}));
    EXPECT_TRUE(kfmt.WriteField("contact", std::string("")));
    EXPECT_TRUE(kfmt.WriteField("region", std::string("CN")));
    kfmt.Finish();
    // Id 148 = 0x94 gives 94 00. There are no bit fields, so there is no bit byte. Each string is
    // a two-byte little-endian length followed by its masked bytes, so the empty contact leaves
    // only 00 00.
    const Bytes expectedBlock = {0x94, 0x00, 13, 0, 0, 0, 2, 0, 'o' ^ kMask, 'k' ^ kMask,
                                 1,    0,    0,  0, 0, 0, 2, 0, 'C' ^ kMask, 'N' ^ kMask};
    EXPECT_EQ(BlockOf(kfmt), expectedBlock);
}

// A value of -1 fills every byte of each number width with FF. A bit field given -1 leaves its bit
// clear, so the bit byte is 00.
TEST(KfmtWriter, MinusOneInEachNumberType) {
    struct Case {
        const char* type;
        std::string block;
    };
    const std::vector<Case> cases = {
        {"byte", "07 00 FF"},         {"short", "07 00 FF FF"},
        {"int", "07 00 FF FF FF FF"}, {"int64", "07 00 FF FF FF FF FF FF FF FF"},
        {"bit", "07 00 00"},
    };
    for (const Case& c : cases) {
        ReportRavikData data(kMask);
        ASSERT_TRUE(data.SetFormat(std::string("t:7 v:") + c.type)) << c.type;
        data.AddInt("v", -1);
        ASSERT_TRUE(data.Serialize()) << c.type;
        EXPECT_EQ(HexOf(BlockOf(*data.TakeBlock())), c.block) << c.type;
    }
}

// Each number keeps only the low bytes of its width: 0x1234 in a byte gives 34, and 0x123456 in a
// short gives 56 34. An int32 of -2 in an int64 field is sign-extended to FE followed by seven FF.
// The bit byte 01 for f = 5 comes before all the numbers, although f is the last field.
TEST(KfmtWriter, NumbersAreLittleEndianAndTruncatedToTheirWidth) {
    KSerializeKFMT kfmt(kMask);
    ASSERT_TRUE(kfmt.ParseFormat("t:1 a:byte b:short c:int d:int64 e:int64 f:bit"));
    EXPECT_TRUE(kfmt.WriteField("a", int32_t{0x1234}));
    EXPECT_TRUE(kfmt.WriteField("b", int32_t{0x123456}));
    EXPECT_TRUE(kfmt.WriteField("c", int32_t{0x01020304}));
    EXPECT_TRUE(kfmt.WriteField("d", int64_t{0x0102030405060708}));
    EXPECT_TRUE(kfmt.WriteField("e", int32_t{-2}));
    EXPECT_TRUE(kfmt.WriteField("f", int32_t{5}));
    kfmt.Finish();
    EXPECT_EQ(HexOf(BlockOf(kfmt)), "01 00 01 34 56 34 04 03 02 01 08 07 06 05 04 03 02 01 "
                                    "FE FF FF FF FF FF FF FF");
}

// Bit i goes to bit i % 8 of byte i / 8. b0 = 1 makes the first byte 01. b9, b10 and b11 set bits
// 1, 2 and 3 of the second byte, giving 0x0E. The four unused high bits stay clear.
TEST(KfmtWriter, TwelveBitsTakeTwoBytesWithClearHighBits) {
    std::string schema = "t:2";
    for (int i = 0; i < 12; ++i)
        schema += " b" + std::to_string(i) + ":bit";
    ReportRavikData data(kMask);
    ASSERT_TRUE(data.SetFormat(schema));
    for (int i = 0; i < 12; ++i)
        data.AddInt("b" + std::to_string(i), i == 0 || i >= 9 ? 1 : 0);
    ASSERT_TRUE(data.Serialize());
    EXPECT_EQ(HexOf(BlockOf(*data.TakeBlock())), "02 00 01 0E");
}

// Each block is two id bytes, two length bytes and the text, so its size is 4 + length. The
// Chinese text is four three-byte UTF-8 characters, 12 bytes in all. For the long text, 70000 mod
// 65536 = 4464, and only that many bytes follow. The text with an embedded NUL stops after "ab".
TEST(KfmtWriter, TextLengthsAndMasking) {
    struct Case {
        const char* name;
        std::string text;
        uint16_t length;
    };
    const std::vector<Case> cases = {
        {"empty text", "", 0},
        {"Chinese text", "反馈内容", 12},
        {"70000 bytes keep the length modulo 65536", std::string(70000, 'x'), 4464},
        {"a text ends at its first NUL", std::string("ab\0cd", 5), 2},
    };
    for (const Case& c : cases) {
        KSerializeKFMT kfmt(kMask);
        ASSERT_TRUE(kfmt.ParseFormat("t:9 s:string"));
        ASSERT_TRUE(kfmt.WriteField("s", c.text)) << c.name;
        kfmt.Finish();
        const Bytes block = BlockOf(kfmt);
        ASSERT_EQ(block.size(), 4u + c.length) << c.name;
        EXPECT_EQ(LittleEndian(block, 2, 2), c.length) << c.name;
        for (size_t i = 0; i < c.length; ++i)
            ASSERT_EQ(block[4 + i], static_cast<uint8_t>(c.text[i]) ^ kMask) << c.name << " " << i;
    }
}

// A binary field is a two-byte length followed by raw bytes with no mask, so 00 5A FF stay as
// given. The 40000-byte value is cut to kMaxBinarySize. A null pointer with size 0 writes only the
// length 00 00.
TEST(KfmtWriter, BinaryIsLengthPrefixedAndNotMasked) {
    ReportRavikData data(kMask);
    ASSERT_TRUE(data.SetFormat("t:3 raw:binary big:binary none:binary"));
    const uint8_t raw[] = {0x00, 0x5A, 0xFF};
    const std::vector<uint8_t> big(40000, 0xAB);
    data.AddBinary("raw", raw, sizeof raw);
    data.AddBinary("big", big.data(), big.size());
    data.AddBinary("none", nullptr, 0);
    ASSERT_TRUE(data.Serialize());
    const Bytes block = BlockOf(*data.TakeBlock());
    // The size is 2 id bytes, then 2 + 3 for raw, then 2 + kMaxBinarySize for big, then 2 for the
    // empty value.
    ASSERT_EQ(block.size(), 2u + 5 + 2 + ReportRavikData::kMaxBinarySize + 2);
    EXPECT_EQ(HexOf(Bytes(block.begin(), block.begin() + 7)), "03 00 03 00 00 5A FF");
    EXPECT_EQ(LittleEndian(block, 7, 2), ReportRavikData::kMaxBinarySize);
    // These are the last byte kept from big (AB) and the empty value's length 00 00.
    EXPECT_EQ(HexOf(Bytes(block.end() - 3, block.end())), "AB 00 00");
}

TEST(KfmtWriter, Int64ValuesOnlyFitInt64Fields) {
    ReportRavikData data(kMask);
    ASSERT_TRUE(data.SetFormat("t:4 big:int64"));
    data.AddInt64("big", -0x0102030405060708);
    ASSERT_TRUE(data.Serialize());
    // -0x0102030405060708 in two's complement is 0xFEFDFCFBFAF9F8F8, and written low byte first it
    // is F8 F8 F9 FA FB FC FD FE.
    EXPECT_EQ(HexOf(BlockOf(*data.TakeBlock())), "04 00 F8 F8 F9 FA FB FC FD FE");

    KSerializeKFMT kfmt(kMask);
    ASSERT_TRUE(kfmt.ParseFormat("t:4 small:int"));
    // A 64-bit value is refused by an int field even when it fits, as 1 does here.
    EXPECT_FALSE(kfmt.WriteField("small", int64_t{1}));
}

// The first token must be name:id with an id that starts with a number. Trailing characters are
// ignored (12x gives 12), a leading + is accepted and negatives are kept. At least one field token
// must follow the id. Fields split on single spaces, so a trailing or doubled space, or a token
// without a colon, yields an empty pair. Only the first colon splits a field, so a:b:c becomes
// name a with type b:c. A failed parse leaves no fields.
TEST(KfmtWriter, SchemaParsing) {
    struct Case {
        const char* schema;
        bool ok;
        KFieldList fields;
        int32_t id;
    };
    const std::vector<Case> cases = {
        {"", false, {}, 0},
        {"only:1", false, {}, 0},
        {"nocolon a:int", false, {}, 0},
        {"t: a:int", false, {}, 0},
        {"t:x a:int", false, {}, 0},
        {"t:5 a:int ", true, {{"a", "int"}, {"", ""}}, 5},
        {"t:5  a:int", true, {{"", ""}, {"a", "int"}}, 5},
        {"t:5 ", true, {{"", ""}}, 5},
        {"t:12x a:int", true, {{"a", "int"}}, 12},
        {"t:+8 a:int", true, {{"a", "int"}}, 8},
        {"t:-5 a:int", true, {{"a", "int"}}, -5},
        {"t:5 word a:b:c", true, {{"", ""}, {"a", "b:c"}}, 5},
    };
    for (const Case& c : cases) {
        KSerializeKFMT kfmt(kMask);
        EXPECT_EQ(kfmt.ParseFormat(c.schema), c.ok) << '"' << c.schema << '"';
        EXPECT_EQ(kfmt.Fields(), c.fields) << '"' << c.schema << '"';
        if (c.ok) {
            EXPECT_EQ(kfmt.SchemaId(), c.id) << '"' << c.schema << '"';
        }
    }
    KSerializeKFMT negative(kMask);
    ASSERT_TRUE(negative.ParseFormat("t:-5 a:int"));
    // TableId keeps the low 16 bits of the id, so -5 becomes 0xFFFB.
    EXPECT_EQ(negative.TableId(), 0xFFFB);
}

// Writes must follow schema order and match each field's type. A refused write leaves NextField
// where it was, so every later field is refused until the expected one is written correctly. After
// the last field, further writes are refused and NextField stays at the field count, 3.
TEST(KfmtWriter, RefusedWriteHoldsTheIndexSoLaterFieldsAreRefused) {
    KSerializeKFMT kfmt(kMask);
    ASSERT_TRUE(kfmt.ParseFormat("t:6 a:int b:int c:string"));
    EXPECT_FALSE(kfmt.WriteField("a", std::string("text")));
    EXPECT_EQ(kfmt.NextField(), 0u);
    EXPECT_FALSE(kfmt.WriteField("b", int32_t{2}));
    EXPECT_FALSE(kfmt.WriteField("c", std::string("x")));
    EXPECT_TRUE(kfmt.WriteField("a", int32_t{1}));
    EXPECT_EQ(kfmt.NextField(), 1u);
    EXPECT_TRUE(kfmt.WriteField("b", int32_t{2}));
    EXPECT_TRUE(kfmt.WriteField("c", std::string("x")));
    EXPECT_FALSE(kfmt.WriteField("c", std::string("x")));
    EXPECT_EQ(kfmt.NextField(), 3u);
}

// Serialize fails in each of these cases: the schema did not parse, a field has no value, a value
// has the wrong kind, or the schema has a trailing space. In the trailing-space case the empty
// field stays unfilled even when a value named "" is added. The last case has no schema at all.
TEST(KfmtWriter, RecordsThatCannotBeCompletedAreNotProduced) {
    struct Case {
        const char* name;
        const char* schema;
        std::vector<const char*> intNames;
        std::vector<const char*> stringNames;
    };
    const std::vector<Case> cases = {
        {"invalid schema", "only:1", {"only"}, {}},
        {"a field without a value", "t:1 a:int b:int", {"a"}, {}},
        {"a text for an int field", "t:1 a:int b:int", {"b"}, {"a"}},
        {"trailing space without an empty name", "t:5 a:int ", {"a"}, {}},
        {"trailing space with an empty name", "t:5 a:int ", {"a", ""}, {}},
    };
    for (const Case& c : cases) {
        ReportRavikData data(kMask);
        data.SetFormat(c.schema);
        for (const char* name : c.intNames)
            data.AddInt(name, 1);
        for (const char* name : c.stringNames)
            data.AddString(name, "x");
        EXPECT_FALSE(data.Serialize()) << c.name;
    }
    ReportRavikData none(kMask);
    none.AddInt("a", 1);
    EXPECT_FALSE(none.Serialize());
}

// Only the first value added under a name is used, so a is 1, not 2. Values whose names the schema
// lacks are ignored. The null string s is written as an empty text, length 00 00.
TEST(KfmtWriter, FirstValueOfANameWinsAndExtraValuesAreIgnored) {
    ReportRavikData data(kMask);
    data.AddInt("a", 1);
    data.AddInt("a", 2);
    data.AddString("unused", "zzz");
    data.AddString("s", nullptr);
    ASSERT_TRUE(data.SetFormat("t:8 a:byte s:string"));
    ASSERT_TRUE(data.Serialize());
    EXPECT_EQ(HexOf(BlockOf(*data.TakeBlock())), "08 00 01 00 00");
}

// The buffer starts at a capacity of 1024, and the 1000-byte append fits. The next 100 bytes would
// reach 1100, so capacity becomes 1024 + 100 + 1024 = 2148. PutLittleEndian writes only inside the
// current size. Offset 1098 with width 2 ends exactly at size 1100 and succeeds. Offset 1099 would
// pass the end and is refused, so byte 1098 keeps the 04 from the first write.
TEST(KfmtWriter, BuffersGrowByTheRequestPlusTheInitialCapacity) {
    KDirectRavik::KGrowBuffer buffer;
    EXPECT_EQ(buffer.Capacity(), 1024u);
    const std::vector<uint8_t> first(1000, 1);
    buffer.Append(first.data(), first.size());
    EXPECT_EQ(buffer.Capacity(), 1024u);
    const std::vector<uint8_t> second(100, 2);
    buffer.Append(second.data(), second.size());
    EXPECT_EQ(buffer.Capacity(), 1024u + 100 + 1024);
    EXPECT_EQ(buffer.Size(), 1100u);
    EXPECT_EQ(buffer.Data()[999], 1);
    EXPECT_EQ(buffer.Data()[1000], 2);
    EXPECT_TRUE(buffer.PutLittleEndian(1098, 0x0304, 2));
    EXPECT_FALSE(buffer.PutLittleEndian(1099, 0x0304, 2));
    EXPECT_EQ(buffer.Data()[1098], 4);
}

} // namespace
