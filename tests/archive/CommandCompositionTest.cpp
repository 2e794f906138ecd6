// The command lines the facade composes: their text (compared with the documented examples) and
// the argument list the runner actually hands to the engine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "KArchive.h"
#include "KDeleteCmdConvert.h"
#include "KStringConvert.h"

namespace {

using Args = std::vector<std::wstring>;

struct TextCase {
    const char* name;
    KCommandLine command;
    std::wstring text;
};

// Fills a CompressRequest from test-friendly arguments and composes it. The request only points
// into the `files` vector, so composing inside this call, while the vector is alive, is what keeps
// those pointers valid.
KCommandLine Compress(std::vector<const wchar_t*> files, const wchar_t* archive, int32_t level,
                      const wchar_t* password = nullptr, const wchar_t* volume = nullptr,
                      const wchar_t* type = nullptr, bool recurse = false,
                      bool encryptNames = false) {
    CompressRequest request;
    request.files = files.data();
    // The count comes from the vector, so an empty file list reaches the composer as count 0.
    request.count = static_cast<uint32_t>(files.size());
    request.archive = archive;
    request.password = password;
    request.type = type;
    request.level = level;
    request.recurse = recurse;
    request.volume = volume;
    request.encryptNames = encryptNames;
    return KArchive::ComposeCompress(request);
}

// The same as Compress, for extraction: the request points into `archives`, which lives until the
// composed command is returned.
KCommandLine Extract(std::vector<const wchar_t*> archives, const wchar_t* outDir,
                     const wchar_t* password = nullptr) {
    ExtractRequest request;
    request.archives = archives.data();
    request.count = static_cast<uint32_t>(archives.size());
    request.outDir = outDir;
    request.password = password;
    return KArchive::ComposeExtract(request);
}

// Testing takes the same ExtractRequest as extraction; the "test ignores the folder" case shows
// that outDir never reaches the text.
KCommandLine ComposeTest(std::vector<const wchar_t*> archives, const wchar_t* outDir,
                         const wchar_t* password = nullptr) {
    ExtractRequest request;
    request.archives = archives.data();
    request.count = static_cast<uint32_t>(archives.size());
    request.outDir = outDir;
    request.password = password;
    return KArchive::ComposeTest(request);
}

KCommandLine ExtractItems(const wchar_t* archive, std::vector<const wchar_t*> items,
                          const wchar_t* outDir, const wchar_t* password = nullptr) {
    ExtractItemsRequest request;
    request.archive = archive;
    request.items = items.data();
    request.count = static_cast<uint32_t>(items.size());
    request.outDir = outDir;
    request.password = password;
    return KArchive::ComposeExtractItems(request);
}

// Rename pairs old and new names by position, and a single count covers both arrays.
KCommandLine Rename(const wchar_t* archive, std::vector<const wchar_t*> oldNames,
                    std::vector<const wchar_t*> newNames, const wchar_t* password = nullptr) {
    RenameRequest request;
    request.archive = archive;
    request.count = static_cast<uint32_t>(oldNames.size());
    // Empty lists go in as null pointers rather than an empty vector's data, so "rename without
    // new names" reaches the composer with newNames null and the text lists the old names alone.
    request.oldNames = oldNames.empty() ? nullptr : oldNames.data();
    request.newNames = newNames.empty() ? nullptr : newNames.data();
    request.password = password;
    return KArchive::ComposeRename(request);
}

// Pins each command's whole text. Levels 0 to 9 give -mx<level>, while 10 and negative levels give
// none, and an empty volume is left out. Switches come in the order -mx, -p, -mhe, -r, -t, then
// the archive, then -v, then " -- " and the files. Extraction puts -o before " -- ", item
// extraction puts the archive first, and rename has no " -- ". Any part holding a blank is quoted.
TEST(CommandComposition, TextMatchesTheDocumentedForms) {
    const std::vector<TextCase> cases = {
        {"compress two files, one with a blank",
         Compress({L"/a/x.txt", L"/a/y z.txt"}, L"/a/out.7z", 5),
         L"a -mx5 /a/out.7z -- /a/x.txt \"/a/y z.txt\""},
        {"compress level 0 (store) with a volume",
         Compress({L"/a/x"}, L"/b/c.zip", 0, nullptr, L"100m"), L"a -mx0 /b/c.zip -v100m -- /a/x"},
        {"compress level 10 adds no level", Compress({L"/a/x"}, L"/b/c.7z", 10),
         L"a /b/c.7z -- /a/x"},
        {"compress level 9", Compress({L"/a/x"}, L"/b/c.7z", 9), L"a -mx9 /b/c.7z -- /a/x"},
        {"compress negative level", Compress({L"/a/x"}, L"/b/c.7z", -1), L"a /b/c.7z -- /a/x"},
        {"compress with an empty volume", Compress({L"/a/x"}, L"/b/c.7z", 1, nullptr, L""),
         L"a -mx1 /b/c.7z -- /a/x"},
        {"compress with every switch",
         Compress({L"/a/x"}, L"/b/c.zip", 3, L"pw", L"2m", L"zip", true),
         L"a -mx3 -ppw -r -tzip /b/c.zip -v2m -- /a/x"},
        {"compress with encrypted names",
         Compress({L"/a/x"}, L"/b/c.7z", 5, L"pw", nullptr, nullptr, false, true),
         L"a -mx5 -ppw -mhe=on /b/c.7z -- /a/x"},
        {"compress with a password holding a blank", Compress({L"/a/x"}, L"/b/c.7z", 5, L"my pw"),
         L"a -mx5 -p\"my pw\" /b/c.7z -- /a/x"},
        {"extract", Extract({L"/d/e.zip"}, L"/d/e"), L"x -o/d/e -- /d/e.zip"},
        {"extract with blanks", Extract({L"/d/My File.7z"}, L"/d/My Dir"),
         L"x -o\"/d/My Dir\" -- \"/d/My File.7z\""},
        {"extract without a folder, with a password", Extract({L"/d/e.zip"}, nullptr, L"pw"),
         L"x -ppw -- /d/e.zip"},
        {"extract items", ExtractItems(L"/d/e.7z", {L"a/b.txt", L"c d.txt"}, L"/tmp/p"),
         L"x /d/e.7z -o/tmp/p -- a/b.txt \"c d.txt\""},
        {"extract items with a password", ExtractItems(L"/d/e f.7z", {L"a"}, nullptr, L"pw"),
         L"x \"/d/e f.7z\" -ppw -- a"},
        {"list", KArchive::ComposeList(L"/d/e.zip"), L"l /d/e.zip"},
        {"list with a blank", KArchive::ComposeList(L"/d/e f.zip"), L"l \"/d/e f.zip\""},
        {"check", KArchive::ComposeCheck(L"/d/e f.zip"), L"t \"/d/e f.zip\""},
        {"test ignores the folder", ComposeTest({L"/d/e f.zip"}, L"/d/out", L"my pw"),
         L"t -p\"my pw\" -- \"/d/e f.zip\""},
        {"rename pairs", Rename(L"/d/e.7z", {L"a", L"b c"}, {L"x", L"y"}, L"pw"),
         L"rn /d/e.7z -ppw a x \"b c\" y"},
        {"rename without new names", Rename(L"/d/e.7z", {L"a", L"b"}, {}), L"rn /d/e.7z a b"},
    };
    // The case name goes into the failure message, so a mismatch says which form broke.
    for (const TextCase& c : cases)
        EXPECT_EQ(c.command.Text(), c.text) << c.name;
}

// Each request is left at its defaults except the one field set here, so each lacks exactly what
// its case name says. Every one of them gives a command that is empty and whose text is empty too.
TEST(CommandComposition, MissingRequiredFieldsGiveTheEmptyCommand) {
    ExtractRequest noArchives;
    noArchives.outDir = L"/x";
    CompressRequest noFiles;
    noFiles.archive = L"/a.7z";
    const wchar_t* file = L"/a";
    CompressRequest noArchive;
    // `files` points at the local `file`, which outlives the composition below.
    noArchive.files = &file;
    noArchive.count = 1;
    ExtractItemsRequest noItemArchive;
    RenameRequest noOldNames;
    noOldNames.archive = L"/a.7z";

    // ComposeTest reuses noArchives: it has an output folder but no archive, and it still comes
    // out empty.
    const std::vector<std::pair<const char*, KCommandLine>> cases = {
        {"extract without archives", KArchive::ComposeExtract(noArchives)},
        {"compress without files", KArchive::ComposeCompress(noFiles)},
        {"compress without archive", KArchive::ComposeCompress(noArchive)},
        {"extract items without archive", KArchive::ComposeExtractItems(noItemArchive)},
        {"list of nothing", KArchive::ComposeList(nullptr)},
        {"check of nothing", KArchive::ComposeCheck(nullptr)},
        {"test without archives", KArchive::ComposeTest(noArchives)},
        {"rename without old names", KArchive::ComposeRename(noOldNames)},
    };
    for (const auto& [name, command] : cases) {
        EXPECT_TRUE(command.IsEmpty()) << name;
        EXPECT_EQ(command.Text(), L"") << name;
    }
}

// Whatever a name holds, it reaches the engine as exactly one argument, unchanged.
TEST(CommandComposition, EveryNameIsExactlyOneArgument) {
    // Tabs, quotes, wildcards, a leading @, a leading dash and non-ASCII text with a blank are
    // each things a command-line parser could split on or treat specially.
    const std::vector<const wchar_t*> names = {L"/x/tab\there.txt", L"/x/say \"hi\".txt",
                                               L"/x/a*b?.txt",      L"/x/@list.txt",
                                               L"/x/-dash.txt",     L"/x/中文 文件.txt"};
    for (const wchar_t* name : names) {
        // The password also holds a quote, a blank and a tab. In the argument list it stays glued
        // to -p exactly as given, with no quoting added.
        const KCommandLine command = Compress({name}, L"/x/out.7z", 5, L"p\"w \td");
        // The name comes after "--", so even the dash-led one is passed unchanged, unlike the
        // archive in the leading-dash test.
        EXPECT_EQ(command.Arguments(),
                  (Args{L"a", L"-mx5", L"-pp\"w \td", L"/x/out.7z", L"--", name}))
            << KToUtf8(name);
    }
}

TEST(CommandComposition, ArgumentListsOfEachOperation) {
    // The argument list carries no quotes, and blanks stay inside single arguments. Extraction
    // puts -p before -o.
    EXPECT_EQ(Extract({L"/d/My File.7z"}, L"/d/My Dir", L"a b").Arguments(),
              (Args{L"x", L"-pa b", L"-o/d/My Dir", L"--", L"/d/My File.7z"}));
    // Item names after "--" keep their leading dash and their tab.
    EXPECT_EQ(ExtractItems(L"/d/e.7z", {L"-a", L"b\tc"}, L"/o").Arguments(),
              (Args{L"x", L"/d/e.7z", L"-o/o", L"--", L"-a", L"b\tc"}));
    EXPECT_EQ(KArchive::ComposeList(L"/d/e f.zip").Arguments(), (Args{L"l", L"/d/e f.zip"}));
    // Rename has no " --" in its text; the argument list still ends the switches before names.
    EXPECT_EQ(Rename(L"/d/e.7z", {L"-a"}, {L"-b"}).Arguments(),
              (Args{L"rn", L"/d/e.7z", L"--", L"-a", L"-b"}));
}

// A relative path before the end of the switches would read as a switch: it is made explicit.
TEST(CommandComposition, LeadingDashBeforeTheSwitchesEndIsNotASwitch) {
    // Level -1 adds no -mx switch, so the dash-led archive name is the first thing after the
    // command letter, ahead of "--".
    const KCommandLine command = Compress({L"-in"}, L"-out.7z", -1);
    // The text keeps the raw name. Only the argument list prefixes "./" to the archive, and the
    // source after "--" is left as it is.
    EXPECT_EQ(command.Text(), L"a -out.7z -- -in");
    EXPECT_EQ(command.Arguments(), (Args{L"a", L"./-out.7z", L"--", L"-in"}));
}

// Deletion names its entries through an -i@ switch that points at a list file. The file holds each
// name in UTF-8, one per line, and each line ends with a newline.
TEST(CommandComposition, DeleteWritesTheEntriesToAListFile) {
    const wchar_t* items[] = {L"a b.txt", L"dir/中.txt"};
    DeleteRequest request;
    request.archive = L"/d/My Arc.7z";
    request.items = items;
    request.count = 2;
    request.password = L"pw";
    // The path is kept outside the block so the file can be checked after the converter is gone.
    std::string listFile;
    {
        const KDeleteCmdConvert converter(request);
        listFile = converter.GetListFilePath();
        ASSERT_FALSE(listFile.empty());
        // The archive is quoted for its blank, and the list-file path, held as UTF-8, is widened
        // before it is compared with the wide text.
        EXPECT_EQ(converter.GetCommand().Text(),
                  L"d \"/d/My Arc.7z\" -ppw -i@" + KFromUtf8(listFile));
        std::ifstream in(listFile);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, "a b.txt\ndir/\xE4\xB8\xAD.txt\n");
    }
    // Destroying the converter removes its list file.
    EXPECT_FALSE(std::ifstream(listFile).good()) << "the list file outlives its converter";
}

// A count left at its default, or a name holding a line break (which cannot fit on one line of the
// list file), gives the empty command.
TEST(CommandComposition, DeleteWithoutEntriesIsEmpty) {
    const wchar_t* items[] = {L"a"};
    DeleteRequest zeroCount;
    zeroCount.archive = L"/a.7z";
    zeroCount.items = items;
    DeleteRequest lineBreak;
    const wchar_t* broken[] = {L"a\nb"};
    lineBreak.archive = L"/a.7z";
    lineBreak.items = broken;
    lineBreak.count = 1;
    // Each converter is a temporary and is destroyed at the end of its own expression.
    EXPECT_TRUE(KDeleteCmdConvert(zeroCount).GetCommand().IsEmpty());
    EXPECT_TRUE(KDeleteCmdConvert(lineBreak).GetCommand().IsEmpty());
}

// The extension runs from the last dot of the whole path, not just the file name, and comes out
// lower-cased. So "/x.rar.d/y" gives ".d/y", and a path with no dot gives "".
TEST(CommandComposition, ExtensionIsFromTheLastDotOfTheWholePath) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"/a/A.RAR", L".rar"}, {L"/x.rar.d/y.zip", L".zip"}, {L"/x.rar.d/y", L".d/y"},
        {L"/a/b", L""},         {L"x.tar.GZ", L".gz"},
    };
    for (const auto& [path, ext] : cases)
        EXPECT_EQ(KArchive::ExtensionOf(path), ext) << KToUtf8(path);
}

// A lone surrogate is dropped on the way to UTF-8. On the way back, bytes that form no valid
// sequence are dropped, including a sequence cut short at the end.
TEST(StringConvert, RoundTripsAndDropsWhatCannotBeCarried) {
    const std::wstring text = L"a中\U0001F600 é";
    EXPECT_EQ(KFromUtf8(KToUtf8(text)), text);
    EXPECT_EQ(KToUtf8(std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b"), "ab");
    // The literal is split in two because a hex escape would otherwise swallow the hex digit 'b'
    // that follows it.
    EXPECT_EQ(KFromUtf8("a\xFF\xC0\xAF"
                        "b\xE4\xB8"),
              L"ab");
}

// Each sequence length at both of its ends, and what UTF-8 cannot carry, through both overloads.
TEST(StringConvert, EveryCodePointGetsItsExactBytes) {
    // Each code point sits between '<' and '>', so a dropped one shows as "<>" and cannot disturb
    // its neighbours. Rows whose bytes are empty are the values the conversion must drop.
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xD800, ""},
        {0xDFFF, ""},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
    };
    for (const auto& c : cases) {
        const std::wstring text = std::wstring(L"<") + static_cast<wchar_t>(c.code) + L">";
        const std::string expected = std::string("<") + c.bytes + ">";
        EXPECT_EQ(KToUtf8(text), expected) << std::hex << static_cast<uint32_t>(c.code);
        // The same input goes through the const wchar_t* overload as well as the std::wstring one,
        // and both must agree.
        EXPECT_EQ(KToUtf8(text.c_str()), expected) << std::hex << static_cast<uint32_t>(c.code);
    }
    // A null pointer converts to the empty string rather than failing.
    EXPECT_EQ(KToUtf8(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(KToUtf8(std::wstring()), "");
}

} // namespace
