// The JSON reader of the account service: what it accepts, what it refuses, and texts that go
// out through Quote and come back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "KJsonValue.h"

namespace {

// True only when ParseObject accepts the whole text as one object.
bool Parses(const std::string& text) {
    KJsonValue value;
    return KJsonValue::ParseObject(text.data(), text.size(), value);
}

TEST(JsonValue, AcceptsObjectsOnlyAndStrictly) {
    // With the enclosing object, these nest 64 and 65 levels deep; the first must be accepted and
    // the second refused.
    const std::string deepest = std::string(63, '[') + std::string(63, ']');
    const std::string tooDeep = std::string(64, '[') + std::string(64, ']');
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"empty object", "{}", true},
        {"members of every kind", R"({"a":1,"b":-0.5e+3,"c":"x","d":true,"e":null,"f":[{}]})",
         true},
        {"white space around", " \t\r\n{ \"a\" : [ 1 , 2 ] }\n", true},
        {"nesting at the bound", "{\"a\":" + deepest + "}", true},
        {"nesting past the bound", "{\"a\":" + tooDeep + "}", false},
        {"an array", "[]", false},
        {"a string", "\"x\"", false},
        {"nothing", "", false},
        {"trailing comma", R"({"a":1,})", false},
        {"two documents", "{}{}", false},
        {"leading zero", R"({"a":01})", false},
        {"bare word", R"({"a":yes})", false},
        {"single quotes", "{'a':1}", false},
        {"duplicate member", R"({"a":1,"a":2})", false},
        {"control character in a text", "{\"a\":\"x\ty\"}", false},
        {"unknown escape", R"({"a":"\q"})", false},
        {"lone low surrogate", R"({"a":"\udc00"})", false},
        {"high surrogate without its pair", R"({"a":"\ud83d x"})", false},
        {"overlong UTF-8", "{\"a\":\"\xC0\xAF\"}", false},
        {"UTF-8 surrogate", "{\"a\":\"\xED\xA0\x80\"}", false},
        {"truncated UTF-8", "{\"a\":\"\xE4\xB8\"}", false},
        {"NUL inside", std::string("{\"a\":\"x\0y\"}", 11), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parses(c.text), c.accepted) << c.name;
}

TEST(JsonValue, RefusesBrokenNumbersLiteralsAndEscapes) {
    struct Case {
        std::string text;
        bool object;
    };
    const Case cases[] = {
        {R"({"new_uuid":"","desc":""})", true},
        {" {\n\"a\" : [1, -2.5e+3, true, false, null, {\"b\":\"\\u00e9\\n\"}] } ", true},
        {"{}", true},
        {"{\"a\":" + std::string(60, '[') + std::string(60, ']') + "}", true},
        {"{\"a\":" + std::string(70, '[') + std::string(70, ']') + "}", false},
        {"[]", false},
        {"", false},
        {"{", false},
        {"{} {}", false},
        {R"({"a":01})", false},
        {R"({"a":1.})", false},
        {R"({"a":tru})", false},
        {R"({"a":"\x"})", false},
        {"{\"a\":\"\x01\"}", false},
        {R"({"a":"\u12g4"})", false},
        {R"({a:1})", false},
        {R"({"a":1,})", false},
        {R"({"a" 1})", false},
        {std::string("{\"a\":\"x\0\"}", 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parses(c.text), c.object) << c.text;
}

TEST(JsonValue, ReadsMembersAndDecodesEscapes) {
    const std::string text =
        R"({"common":{"token":"t\"k\\n","n":42},"e":"\u4e2d\ud83d\ude00\/","x":1})";
    KJsonValue value;
    ASSERT_TRUE(KJsonValue::ParseObject(text.data(), text.size(), value));
    const KJsonValue* common = value.Member("common");
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->IsObject());
    EXPECT_EQ(common->MemberText("token"), "t\"k\\n");
    // MemberText gives an empty text for a member that is not a string, so an empty result alone
    // does not tell a missing member, a number and an empty string apart.
    EXPECT_EQ(common->MemberText("n"), "") << "not a text";
    EXPECT_EQ(common->Member("n")->Number(), 42);
    EXPECT_EQ(value.MemberText("e"), "中\xF0\x9F\x98\x80/");
    EXPECT_EQ(value.Member("missing"), nullptr);
}

TEST(JsonValue, QuotedTextsReadBackUnchanged) {
    // The texts include an empty one and raw control bytes 0x01 and 0x1F. The parser refuses these
    // bytes unescaped, so Quote must escape them for the round trip to pass.
    const std::string texts[] = {"", "plain", "quote \" and \\ backslash", "控制\x01\x1F\n\t",
                                 "emoji \xF0\x9F\x98\x80"};
    for (const std::string& text : texts) {
        const std::string object = "{\"t\":" + KJsonValue::Quote(text) + "}";
        KJsonValue value;
        ASSERT_TRUE(KJsonValue::ParseObject(object.data(), object.size(), value)) << object;
        EXPECT_EQ(value.MemberText("t"), text);
    }
}

} // namespace
