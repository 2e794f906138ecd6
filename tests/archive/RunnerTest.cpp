// The facade and the runner against the real engine: archives made, listed, tested and extracted
// through KArchive, checked with Debian's 7zz where an independent reader matters.
#include <gtest/gtest.h>

#include <map>

#include "BridgeTestSupport.h"
#include "KArchive.h"
#include "RecordingTargets.h"

namespace qorvex::test {
namespace {

// The results the facade is expected to return for a cancelled command and for any other failure,
// as uint32_t to match its return type.
constexpr uint32_t kAborted = 0x80004004;
constexpr uint32_t kFailed = 0x80004005;

// A fresh KArchive for each listing, so no stored state carries over between listings; the
// facade's result is returned and the items go to the recorder.
uint32_t List(const fs::path& file, RecordingList& recorder) {
    KArchive archive;
    return archive.List(W(file).c_str(), &recorder);
}

// A small tree with the names that break naive command lines.
fs::path MakeSource(const TempDir& dir) {
    // random.bin's 200000 bytes make the 64k split cases span more than one volume.
    const fs::path src = dir / "src";
    WriteFile(src / "plain.txt", std::string(5000, 'a'));
    WriteFile(src / "with blank.txt", "blank");
    WriteFile(src / "中文 目录" / "报告.txt", "中文内容");
    WriteFile(src / "quote\"and*star.txt", "odd");
    WriteFile(src / "random.bin", RandomBytes(200000, 7));
    // The empty folder has no file below it, so it only comes back if the format stores folder
    // items of its own.
    fs::create_directories(src / "empty dir");
    return src;
}

// The names are compared first with ASSERT, so a missing or extra entry stops the comparison
// before reading files that are not there; then each regular file's bytes are compared, while
// folders match by name only.
void ExpectSameTree(const fs::path& expected, const fs::path& actual) {
    ASSERT_EQ(TreeOf(expected), TreeOf(actual));
    for (const std::string& rel : TreeOf(expected)) {
        if (fs::is_regular_file(expected / rel)) {
            EXPECT_EQ(ReadFile(expected / rel), ReadFile(actual / rel)) << rel;
        }
    }
}

// firstVolume is the name the first part is written under: the archive name itself, or the name
// with ".001" appended when volume is set.
struct FormatCase {
    const char* file;
    const wchar_t* password;
    const wchar_t* volume;
    const char* firstVolume;
};

// For each case: compress the source tree, have 7zz test the result (with the password when there
// is one), extract it back through the facade, and compare the result with the source.
TEST(Runner, EveryWritableFormatRoundTrips) {
    const std::vector<FormatCase> cases = {
        {"out.7z", nullptr, nullptr, "out.7z"},
        {"out.zip", nullptr, nullptr, "out.zip"},
        {"out.tar", nullptr, nullptr, "out.tar"},
        {"out.wim", nullptr, nullptr, "out.wim"},
        {"secret.7z", L"p w\"1", nullptr, "secret.7z"},
        {"secret.zip", L"pw", nullptr, "secret.zip"},
        {"split.7z", nullptr, L"64k", "split.7z.001"},
        {"split.zip", L"pw", L"64k", "split.zip.001"},
    };
    TempDir dir;
    const fs::path src = MakeSource(dir);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        KArchive archive;
        RecordingUpdate update;
        ASSERT_EQ(Compress(archive, {src}, dir / c.file, 5, &update, c.password, c.volume), 0u);
        EXPECT_GT(update.setTotalCalls, 0);
        const fs::path first = dir / c.firstVolume;
        ASSERT_TRUE(fs::exists(first));
        std::vector<std::string> args = {"t", first.string()};
        // "-p" and the UTF-8 password form a single argument, so a password with a blank and a
        // quote, such as p w"1, reaches 7zz whole without any shell quoting.
        if (c.password)
            args.push_back("-p" + KToUtf8(c.password));
        EXPECT_EQ(Run7zz(args), 0) << "7zz does not accept what we wrote";

        const fs::path out = dir / (std::string(c.file) + ".out");
        RecordingExtract extract;
        EXPECT_EQ(Extract(archive, first, out, &extract, c.password), 0u);
        // The password is in the command, so the adapter answers the engine and the target's
        // counter stays 0.
        EXPECT_EQ(extract.passwordQuestions, 0) << "a given password is answered by the adapter";
        for (int32_t result : extract.operationResults)
            EXPECT_EQ(result, 0);
        // Compression stored the top folder "src" itself, so extraction recreates it under out.
        ExpectSameTree(src, out / "src");
    }
}

// 300000 bytes split at 100k make at least three volumes, as the check for v.7z.003 confirms;
// listing from .001 must show the contents once, not once per volume.
TEST(Runner, SplitArchiveIsListedOnce) {
    TempDir dir;
    WriteFile(dir / "in" / "big.bin", RandomBytes(300000, 3));
    KArchive archive;
    ASSERT_EQ(Compress(archive, {dir / "in"}, dir / "v.7z", 1, nullptr, nullptr, L"100k"), 0u);
    ASSERT_TRUE(fs::exists(dir / "v.7z.003"));
    RecordingList list;
    EXPECT_EQ(List(dir / "v.7z.001", list), 0u);
    // The file comes before its folder, the order that ListingReportsEveryFolderAfterItsContents
    // checks in detail.
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"in/big.bin", "in/"}));
}

TEST(Runner, ExtractItemsWritesOnlyTheChosenEntries) {
    TempDir dir;
    const fs::path src = MakeSource(dir);
    KArchive archive;
    ASSERT_EQ(Compress(archive, {src}, dir / "a.7z", 5, nullptr), 0u);
    const std::wstring path = W(dir / "a.7z");
    const std::wstring out = W(dir / "out");
    // Entries are chosen by the same "/"-separated paths, top folder included, that a listing
    // reports.
    const wchar_t* items[] = {L"src/with blank.txt", L"src/中文 目录/报告.txt"};
    ExtractItemsRequest request;
    request.archive = path.c_str();
    request.items = items;
    request.count = 2;
    request.outDir = out.c_str();
    RecordingExtract extract;
    EXPECT_EQ(archive.ExtractItems(request, &extract), 0u);
    // Only the chosen files and the folders above them are written; nothing else from src appears.
    EXPECT_EQ(TreeOf(dir / "out"),
              (std::vector<std::string>{"src", "src/with blank.txt", "src/中文 目录",
                                        "src/中文 目录/报告.txt"}));
    EXPECT_EQ(ReadFile(dir / "out" / "src" / "中文 目录" / "报告.txt"), "中文内容");
}

// A name holding "*" names that one file; its neighbours stay out of the archive.
TEST(Runner, WildcardsInNamesAreNotExpanded) {
    TempDir dir;
    WriteFile(dir / "a*b.txt", "star");
    WriteFile(dir / "axb.txt", "neighbour");
    WriteFile(dir / "a-b.txt", "neighbour");
    KArchive archive;
    // The "*" is part of a real file name here, and only that file may be stored, not axb.txt or
    // a-b.txt.
    ASSERT_EQ(Compress(archive, {dir / "a*b.txt"}, dir / "s.7z", 5, nullptr), 0u);
    RecordingList list;
    List(dir / "s.7z", list);
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"a*b.txt"}));
}

// tree.7z, made by 7zz from folder a, stores folder items; flat.zip, made from inside dir, stores
// only the relative name a/d.txt.
TEST(Runner, ListingReportsEveryFolderAfterItsContents) {
    TempDir dir;
    WriteFile(dir / "a" / "b" / "c.txt", "ccc");
    WriteFile(dir / "a" / "d.txt", "dddd");
    // c.txt is backdated by 48 hours so the two files have different times and a folder's time can
    // be shown to follow the newest file below it.
    fs::last_write_time(dir / "a" / "b" / "c.txt",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_EQ(Run7zz({"a", (dir / "tree.7z").string(), (dir / "a").string()}), 0);
    // Only the file is stored, the folder has no item of its own.
    ASSERT_EQ(Run7zz({"a", (dir / "flat.zip").string(), "a/d.txt"}, dir.Path()), 0);

    RecordingList tree;
    EXPECT_EQ(List(dir / "tree.7z", tree), 0u);
    // The folder b/ comes after its file, and a/ comes last, after everything below it.
    ASSERT_EQ(tree.Paths(), (std::vector<std::string>{"a/d.txt", "a/b/c.txt", "a/b/", "a/"}));
    EXPECT_EQ(tree.items[0].size, 4u);
    EXPECT_EQ(tree.items[0].packSize, 4u);
    EXPECT_EQ(tree.items[1].size, 3u);
    EXPECT_EQ(tree.items[2].size, 0u);
    EXPECT_EQ(tree.items[2].time, tree.items[1].time) << "a folder takes the newest time below it";
    // Folder a takes the newer of its files' times, which is d.txt's because c.txt was backdated,
    // as the next line confirms.
    EXPECT_EQ(tree.items[3].time, std::max(tree.items[0].time, tree.items[1].time));
    EXPECT_LT(tree.items[1].time, tree.items[0].time);

    RecordingList flat;
    EXPECT_EQ(List(dir / "flat.zip", flat), 0u);
    // flat.zip has no folder item, yet the listing adds "a/" with size 0 and the time of the only
    // file below it.
    ASSERT_EQ(flat.Paths(), (std::vector<std::string>{"a/d.txt", "a/"}));
    EXPECT_EQ(flat.items[1].size, 0u);
    EXPECT_EQ(flat.items[1].time, flat.items[0].time);
    EXPECT_GT(flat.items[1].time, 0u);
}

// Runs a shell line in the folder: the compressors of the system make the fixtures.
void Shell(const fs::path& dir, const std::string& line) {
    // ASSERT inside a void helper leaves only Shell, not the calling test, so a failed command
    // marks the test failed while the caller goes on.
    ASSERT_EQ(RunProgram("/bin/sh", {"-c", line}, {}, dir).status, 0) << line;
}

struct CompressedTar {
    const char* name;
    const char* command;
};

// Each entry compresses the same s.tar with a system tool under a different name; gzip's -n leaves
// the stored name and time out of the stream.
const CompressedTar kCompressedTars[] = {
    {"s.tar.gz", "gzip -c s.tar > s.tar.gz"},
    {"s.tgz", "gzip -nc s.tar > s.tgz"},
    {"s.tar.bz2", "bzip2 -c s.tar > s.tar.bz2"},
    {"s.tbz2", "bzip2 -c s.tar > s.tbz2"},
    {"s.tar.xz", "xz -c s.tar > s.tar.xz"},
    {"s.txz", "xz -c s.tar > s.txz"},
    {"s.tar.zst", "zstd -qc s.tar > s.tar.zst"},
    {"s.tar.lzma", "lzma -c s.tar > s.tar.lzma"},
    // Streams whose entry is not named as a tar: the tar's signature alone tells.
    {"backup.gz", "gzip -nc s.tar > backup.gz"},
    {"backup.2024-01.xz", "xz -c s.tar > backup.2024-01.xz"},
    {"nightly.bz2", "bzip2 -c s.tar > nightly.bz2"},
};

// A tar inside a compressed stream is read through to its entries in one command: listed as
// the tar itself is, extracted to its files, with progress over the compressed bytes.
TEST(Runner, CompressedTarIsReadThroughToItsEntries) {
    TempDir dir;
    const fs::path src = MakeSource(dir);
    Shell(dir.Path(), "tar -cf s.tar src");
    WriteFile(dir / "s.tar.Z", CompressZ(ReadFile(dir / "s.tar")));
    RecordingList plain;
    // The plain tar's listing is the reference that each compressed form must match in paths,
    // sizes and times.
    ASSERT_EQ(List(dir / "s.tar", plain), 0u);
    for (const CompressedTar& c : kCompressedTars) {
        SCOPED_TRACE(c.name);
        Shell(dir.Path(), c.command);
        RecordingList list;
        EXPECT_EQ(List(dir / c.name, list), 0u);
        EXPECT_EQ(list.Paths(), plain.Paths());
        // Bounded by the shorter list, so a length mismatch, already reported by the Paths check
        // above, cannot index past either end.
        for (size_t i = 0; i < std::min(list.items.size(), plain.items.size()); ++i) {
            EXPECT_EQ(list.items[i].size, plain.items[i].size) << plain.items[i].path;
            EXPECT_EQ(list.items[i].time, plain.items[i].time) << plain.items[i].path;
        }

        KArchive archive;
        const std::wstring path = W(dir / c.name);
        const std::wstring out = W(dir / "out" / c.name);
        const wchar_t* archives[] = {path.c_str()};
        ExtractRequest request{archives, 1, out.c_str(), nullptr};
        RecordingExtract extract;
        EXPECT_EQ(archive.Extract(request, &extract), 0u);
        ExpectSameTree(src, dir / "out" / c.name / "src");
        // The total is the compressed file's size, not the tar's, and completed reaches it, which
        // shows progress counts compressed bytes read.
        EXPECT_EQ(extract.lastTotal, fs::file_size(dir / c.name));
        EXPECT_EQ(extract.mostCompleted, extract.lastTotal);

        const wchar_t* items[] = {L"src/中文 目录/报告.txt"};
        const std::wstring chosen = W(dir / "chosen" / c.name);
        ExtractItemsRequest itemsRequest{path.c_str(), items, 1, chosen.c_str(), nullptr};
        RecordingExtract extractItems;
        EXPECT_EQ(archive.ExtractItems(itemsRequest, &extractItems), 0u);
        EXPECT_EQ(TreeOf(dir / "chosen" / c.name),
                  (std::vector<std::string>{"src", "src/中文 目录", "src/中文 目录/报告.txt"}));
    }
}

// A compressed stream of anything but a tar still gives its one file, and so does a tar whose
// stream names it as another kind of file.
TEST(Runner, CompressedFileThatIsNoTarGivesTheFile) {
    // Four inputs: an ordinary file gzipped under its own name, a non-tar named .tar and
    // xz-compressed, a gzip made with -n that stores no name, and a real tar under the non-tar
    // name disk.img.
    TempDir dir;
    WriteFile(dir / "notes.txt", "not a tar");
    WriteFile(dir / "fake.tar", "no tar either");
    WriteFile(dir / "disk.img", MakeTar({{"inside.txt", "a tar all the same", '0', ""}}));
    // -k keeps the originals, which the last check reads as the expected contents.
    Shell(dir.Path(), "gzip -k notes.txt && xz -k fake.tar && gzip -nc notes.txt > notes.gz && "
                      "gzip -k disk.img");
    const struct {
        const char* archive;
        const char* file;
        const char* source;
    } cases[] = {
        {"notes.txt.gz", "notes.txt", "notes.txt"},
        {"fake.tar.xz", "fake.tar", "fake.tar"},
        {"notes.gz", "notes", "notes.txt"},
        {"disk.img.gz", "disk.img", "disk.img"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        KArchive archive;
        const std::wstring path = W(dir / c.archive);
        const std::wstring out = W(dir / "out" / c.archive);
        const wchar_t* archives[] = {path.c_str()};
        ExtractRequest request{archives, 1, out.c_str(), nullptr};
        RecordingExtract extract;
        EXPECT_EQ(archive.Extract(request, &extract), 0u);
        // Each archive gives one file named after it without the compression extension: notes.gz
        // gives "notes", since -n stored no name, and disk.img.gz gives disk.img, left whole
        // although it holds a tar.
        EXPECT_EQ(TreeOf(dir / "out" / c.archive), std::vector<std::string>{c.file});
        EXPECT_EQ(ReadFile(dir / "out" / c.archive / c.file), ReadFile(dir / c.source));
    }
}

// Zip names written without the UTF-8 flag in a Windows code page come out decoded, the same in
// the listing, on disk and when an entry is chosen by that name.
TEST(Runner, ZipNamesWithoutUtf8AreDecoded) {
    // Each case builds a zip from names already encoded in the given charset; listed holds the
    // expected listing in the engine's order, ending with any folder it adds.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        std::vector<std::string> listed;
    } cases[] = {
        {"gbk",
         {{Encoded("GBK", "中文文件夹/报告.txt"), "report"},
          {Encoded("GBK", "说明.txt"), "readme"}},
         {"说明.txt", "中文文件夹/报告.txt", "中文文件夹/"}},
        // The half-width katakana are no GB18030, and the full-width ones no EUC-KR.
        {"sjis", {{Encoded("SHIFT_JIS", "日本語/ﾃｽﾄ.txt"), "test"}}, {"日本語/ﾃｽﾄ.txt", "日本語/"}},
        {"utf8 and gbk",
         {{"中文/a.txt", "utf8"}, {Encoded("GBK", "中文/报告.txt"), "gbk"}},
         {"中文/a.txt", "中文/报告.txt", "中文/"}},
        // Korean decodes as GB18030 too: the guess cannot tell, GB18030 comes first.
        {"euc-kr", {{Encoded("EUC-KR", "한국어.txt"), "k"}}, {"茄惫绢.txt"}},
        {"no charset", {{"\xFF\xFE.txt", "x"}}, {"%FF%FE.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "names.zip", MakeZip(c.members));
        RecordingList list;
        EXPECT_EQ(List(dir / "names.zip", list), 0u);
        // A name no charset guess accepts comes out with each byte as %XX, as the "no charset"
        // case expects with %FF%FE.txt.
        EXPECT_EQ(list.Paths(), c.listed);

        KArchive archive;
        const std::wstring path = W(dir / "names.zip");
        const std::wstring out = W(dir / "out");
        const wchar_t* archives[] = {path.c_str()};
        RecordingExtract extract;
        EXPECT_EQ(archive.Extract(ExtractRequest{archives, 1, out.c_str(), nullptr}, &extract), 0u);
        std::vector<std::string> written;
        // Listed folders end in "/" while TreeOf gives sorted names without it, so the expected
        // tree drops the slash and sorts: {"说明.txt", "中文文件夹/报告.txt", "中文文件夹/"} becomes those three
        // names, slashless and sorted.
        for (const std::string& listed : c.listed)
            written.push_back(listed.back() == '/' ? listed.substr(0, listed.size() - 1) : listed);
        std::sort(written.begin(), written.end());
        EXPECT_EQ(TreeOf(dir / "out"), written);

        // The first listed name, a file in every case, converted back to wide text, must select
        // its entry: the decoded name is also the name ExtractItems matches.
        const std::wstring chosenName = KFromUtf8(c.listed.front());
        const wchar_t* items[] = {chosenName.c_str()};
        const std::wstring chosen = W(dir / "chosen");
        RecordingExtract extractItems;
        EXPECT_EQ(archive.ExtractItems(
                      ExtractItemsRequest{path.c_str(), items, 1, chosen.c_str(), nullptr},
                      &extractItems),
                  0u);
        EXPECT_TRUE(fs::is_regular_file(dir / "chosen" / c.listed.front()));
    }
}

// List returns 0 for paths that are no archives: a missing path or a folder comes through
// CheckFile, while a file that does not open as an archive gives neither a check nor an item.
TEST(Runner, ListingReportsPathsThatAreNoArchives) {
    TempDir dir;
    WriteFile(dir / "damaged.7z", RandomBytes(4096, 1));
    fs::create_directories(dir / "folder");

    RecordingList missing;
    EXPECT_EQ(List(dir / "missing.7z", missing), 0u);
    ASSERT_EQ(missing.checks.size(), 1u);
    EXPECT_EQ(missing.checks[0].path, (dir / "missing.7z").string());
    // The message text is not fixed here, only required; for the folder below, both the code and
    // the message naming the path are fixed.
    EXPECT_EQ(missing.checks[0].code, 2u);
    EXPECT_FALSE(missing.checks[0].message.empty());

    RecordingList folder;
    EXPECT_EQ(List(dir / "folder", folder), 0u);
    ASSERT_EQ(folder.checks.size(), 1u);
    EXPECT_EQ(folder.checks[0].code, 267u);
    EXPECT_EQ(folder.checks[0].message, (dir / "folder").string() + " is not a file");

    RecordingList damaged;
    EXPECT_EQ(List(dir / "damaged.7z", damaged), 0u);
    EXPECT_TRUE(damaged.checks.empty());
    EXPECT_TRUE(damaged.items.empty());

    RecordingList refusing;
    refusing.checkAnswer = 5;
    // The checkAnswer of 5 becomes the listing's own result.
    EXPECT_EQ(List(dir / "missing.7z", refusing), 5u) << "a non-zero answer ends the listing";
}

// Unlike List, Check returns 1 for a file that does not open as an archive, while a missing path
// and a folder still return 0, with the problem shown only by the check's code.
TEST(Runner, CheckReportsTheOpenResultOfEachPath) {
    TempDir dir;
    WriteFile(dir / "in" / "x.txt", "x");
    WriteFile(dir / "junk.zip", RandomBytes(2048, 2));
    WriteFile(dir / "junk.RAR", RandomBytes(2048, 4));
    fs::create_directories(dir / "folder");
    KArchive archive;
    ASSERT_EQ(Compress(archive, {dir / "in"}, dir / "good.zip", 5, nullptr), 0u);

    struct Case {
        fs::path path;
        uint32_t code;
        uint32_t result;
    };
    std::vector<Case> cases = {
        {dir / "good.zip", 0, 0},
        {dir / "junk.zip", 1, 1},
        {dir / "missing.zip", 2, 0},
        {dir / "folder", 267, 0},
        // A RAR archive is opened like every other, whatever case its extension has.
        {dir / "junk.RAR", 1, 1},
        {dir / "NOT-THERE.RAR", 2, 0},
    };
    // Sound ones of both versions, where Debian's libarchive source package is there.
    for (const char* name : {"test_read_format_rar.rar", "test_read_format_rar5_compressed.rar"}) {
        // The RAR fixtures are added only when LibarchiveFixture finds them, so the test still
        // runs without them.
        if (const fs::path rar = LibarchiveFixture(name, dir.Path()); !rar.empty())
            cases.push_back({rar, 0, 0});
    }
    for (const Case& c : cases) {
        RecordingList recorder;
        EXPECT_EQ(archive.Check(W(c.path).c_str(), &recorder), c.result) << c.path;
        ASSERT_EQ(recorder.checks.size(), 1u) << c.path;
        EXPECT_EQ(recorder.checks[0].code, c.code) << c.path;
    }
}

// answer is the number the target returns to AskOverwrite; questions counts how often it is asked
// about the two existing files; filesAfter counts out's entries, which is 4 when both the old and
// the new copies remain.
struct OverwriteCase {
    const char* name;
    bool withTarget;
    int32_t answer;
    uint32_t result;
    size_t questions;
    const char* aAfter;
    const char* bAfter;
    size_t filesAfter;
};

TEST(Runner, OverwriteAnswersReachTheEngine) {
    // Traced: "overwrite all" (2) is asked once, for the first file, and then applies to both;
    // "skip this file" (1) is asked twice; "keep both" (4) leaves four files; 5 and 6 cancel with
    // kAborted after one question, and 7 fails with kFailed.
    const std::vector<OverwriteCase> cases = {
        {"overwrite this file", true, 0, 0, 2, "new a", "new b", 2},
        {"skip this file asks again", true, 1, 0, 2, "old a", "old b", 2},
        {"overwrite all", true, 2, 0, 1, "new a", "new b", 2},
        {"skip all", true, 3, 0, 1, "old a", "old b", 2},
        {"keep both", true, 4, 0, 1, "old a", "old b", 4},
        {"cancel (5)", true, 5, kAborted, 1, "old a", "old b", 2},
        {"cancel (6)", true, 6, kAborted, 1, "old a", "old b", 2},
        {"unknown answer", true, 7, kFailed, 1, "old a", "old b", 2},
        {"no target skips all", false, 0, 0, 0, "old a", "old b", 2},
    };
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new a");
    WriteFile(dir / "in" / "b.txt", "new b");
    ASSERT_EQ(Run7zz({"a", (dir / "ab.7z").string(), (dir / "in" / "a.txt").string(),
                      (dir / "in" / "b.txt").string()}),
              0);
    // Each case gets its own out folder, filled with old copies, so every case starts with the
    // same two conflicts.
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / (std::string("out ") + c.name);
        WriteFile(out / "a.txt", "old a");
        WriteFile(out / "b.txt", "old b");
        KArchive archive;
        RecordingExtract recorder;
        recorder.overwriteAnswer = c.answer;
        EXPECT_EQ(Extract(archive, dir / "ab.7z", out, c.withTarget ? &recorder : nullptr),
                  c.result);
        EXPECT_EQ(recorder.overwriteQuestions.size(), c.questions);
        EXPECT_EQ(ReadFile(out / "a.txt"), c.aAfter);
        EXPECT_EQ(ReadFile(out / "b.txt"), c.bAfter);
        EXPECT_EQ(TreeOf(out).size(), c.filesAfter);
    }
}

// data.7z encrypts contents only; names.7z, made with -mhe=on, encrypts the headers too, so even
// opening it needs the password.
TEST(Runner, ExtractionPasswordComesFromTheCommandOrTheTarget) {
    TempDir dir;
    WriteFile(dir / "in" / "s.txt", "secret text");
    ASSERT_EQ(Run7zz({"a", "-pright", (dir / "data.7z").string(), (dir / "in" / "s.txt").string()}),
              0);
    ASSERT_EQ(Run7zz({"a", "-pright", "-mhe=on", (dir / "names.7z").string(),
                      (dir / "in" / "s.txt").string()}),
              0);
    KArchive archive;

    RecordingExtract asked;
    asked.password_ = L"right";
    EXPECT_EQ(Extract(archive, dir / "data.7z", dir / "asked", &asked), 0u);
    EXPECT_GE(asked.passwordQuestions, 1);
    EXPECT_EQ(ReadFile(dir / "asked" / "s.txt"), "secret text");

    RecordingExtract wrong;
    wrong.password_ = L"wrong";
    // The command's result is left unchecked; only the one entry's operation result must be
    // non-zero.
    Extract(archive, dir / "data.7z", dir / "wrong", &wrong);
    ASSERT_EQ(wrong.operationResults.size(), 1u);
    EXPECT_NE(wrong.operationResults[0], 0) << "a wrong password must not read as success";

    RecordingExtract headers;
    headers.password_ = L"right";
    EXPECT_EQ(Extract(archive, dir / "names.7z", dir / "headers", &headers), 0u);
    EXPECT_GE(headers.openPasswordQuestions, 1) << "encrypted names are asked for when opening";
    EXPECT_EQ(ReadFile(dir / "headers" / "s.txt"), "secret text");

    RecordingExtract given;
    // A password in the command answers both the open question and the extraction question, so
    // neither counter moves.
    EXPECT_EQ(Extract(archive, dir / "names.7z", dir / "given", &given, L"right"), 0u);
    EXPECT_EQ(given.passwordQuestions + given.openPasswordQuestions, 0);
    EXPECT_EQ(ReadFile(dir / "given" / "s.txt"), "secret text");

    // "-p" with the empty text is answered by the adapter itself: the target is never asked.
    RecordingExtract empty;
    empty.password_ = L"right";
    Extract(archive, dir / "data.7z", dir / "empty", &empty, L"");
    EXPECT_EQ(empty.passwordQuestions, 0);
    // Either no file is written or it does not hold the secret: the empty password must not
    // decrypt.
    EXPECT_FALSE(fs::exists(dir / "empty" / "s.txt") &&
                 ReadFile(dir / "empty" / "s.txt") == "secret text");
}

TEST(Runner, CompressionPasswordEncryptsOnlyWhenNotEmpty) {
    TempDir dir;
    WriteFile(dir / "in" / "s.txt", "secret text");
    KArchive archive;
    RecordingUpdate encrypted;
    // The password given to Compress means the engine never asks CryptoGetTextPassword2; 7zz then
    // fails with a wrong password and passes with the right one.
    ASSERT_EQ(Compress(archive, {dir / "in"}, dir / "enc.7z", 5, &encrypted, L"pw"), 0u);
    EXPECT_EQ(encrypted.password2Questions, 0);
    EXPECT_NE(Run7zz({"t", "-pnot-it", (dir / "enc.7z").string()}), 0);
    EXPECT_EQ(Run7zz({"t", "-ppw", (dir / "enc.7z").string()}), 0);

    RecordingUpdate plain;
    ASSERT_EQ(Compress(archive, {dir / "in"}, dir / "plain.7z", 5, &plain, L""), 0u);
    EXPECT_EQ(Run7zz({"t", "-pnot-it", (dir / "plain.7z").string()}), 0)
        << "an empty password leaves the archive unencrypted";
}

// "lots" is no volume size, so Compress returns 1 before any scan: no total, no stream and no
// archive file.
TEST(Runner, RejectedVolumeTextGivesOneWithoutCallbacks) {
    TempDir dir;
    WriteFile(dir / "in" / "x.txt", "x");
    KArchive archive;
    RecordingUpdate recorder;
    EXPECT_EQ(Compress(archive, {dir / "in"}, dir / "v.7z", 5, &recorder, nullptr, L"lots"), 1u);
    EXPECT_EQ(recorder.setTotalCalls, 0);
    EXPECT_TRUE(recorder.streams.empty());
    EXPECT_FALSE(fs::exists(dir / "v.7z"));
}

TEST(Runner, EmptyCommandIsRefusedWithoutStartingTheEngine) {
    KArchive archive;
    RecordingExtract recorder;
    // A default ExtractRequest with no archives and an empty KCommandLine both return 1, and the
    // target hears of no open.
    EXPECT_EQ(archive.Extract(ExtractRequest{}, &recorder), 1u);
    EXPECT_EQ(archive.RunCommand(KCommandLine(), nullptr), 1u);
    EXPECT_TRUE(recorder.openResults.empty());
}

// One missing source of two fails the whole command: no archive is written, one scan error is
// reported, and GetLastError repeats the code and the missing path.
TEST(Runner, MissingSourceFailsAndIsReportedByGetLastError) {
    TempDir dir;
    WriteFile(dir / "in" / "x.txt", "x");
    KArchive archive;
    RecordingUpdate recorder;
    EXPECT_NE(
        Compress(archive, {dir / "in" / "x.txt", dir / "gone.txt"}, dir / "m.7z", 5, &recorder),
        0u);
    EXPECT_FALSE(fs::exists(dir / "m.7z")) << "nothing is written when a source is missing";
    ASSERT_EQ(recorder.scanErrors.size(), 1u);
    RecordingErrors errors;
    EXPECT_EQ(archive.GetLastError(&errors), 0u);
    EXPECT_EQ(errors.code, 2u);
    EXPECT_EQ(errors.files, (std::vector<std::string>{(dir / "gone.txt").string()}));
    EXPECT_FALSE(errors.message.empty());
}

TEST(Runner, UnreadableSourceIsReportedByGetLastError) {
    // Root reads the file despite perms::none, so the test cannot fail the read and skips.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    WriteFile(dir / "in" / "locked.txt", "x");
    fs::permissions(dir / "in" / "locked.txt", fs::perms::none);
    KArchive archive;
    RecordingUpdate recorder;
    EXPECT_NE(Compress(archive, {dir / "in" / "locked.txt"}, dir / "u.7z", 5, &recorder), 0u);
    RecordingErrors errors;
    EXPECT_EQ(archive.GetLastError(&errors), 0u);
    EXPECT_EQ(errors.code, 13u);
    EXPECT_EQ(errors.files, (std::vector<std::string>{(dir / "in" / "locked.txt").string()}));
}

TEST(Runner, StopAnsweredByTheTargetEndsTheCommand) {
    TempDir dir;
    // 3000000 bytes keep compression running long enough to report progress, where the non-zero
    // answer stops it.
    WriteFile(dir / "in" / "big.bin", RandomBytes(3000000, 9));
    KArchive archive;
    RecordingUpdate recorder;
    recorder.completedAnswer = 1;
    EXPECT_NE(Compress(archive, {dir / "in"}, dir / "stopped.7z", 5, &recorder), 0u);
    EXPECT_GE(recorder.setCompletedCalls, 1);
}

// A fresh facade has no stored error, so GetLastError returns kFailed and calls nothing; with only
// m_nErrorCode set it makes two calls, the code and an empty message, and a null target still
// returns 0.
TEST(Facade, GetLastErrorReportsTheStoredState) {
    KArchive archive;
    RecordingErrors none;
    EXPECT_EQ(archive.GetLastError(&none), kFailed);
    EXPECT_EQ(none.calls, 0);

    archive.m_nErrorCode = 2;
    RecordingErrors codeOnly;
    EXPECT_EQ(archive.GetLastError(&codeOnly), 0u);
    EXPECT_EQ(codeOnly.calls, 2);
    EXPECT_EQ(codeOnly.code, 2u);
    EXPECT_EQ(codeOnly.message, "");
    EXPECT_EQ(archive.GetLastError(nullptr), 0u);
}

// CreateArchive gives an object whose Release brings the count to 0; DestroyArchive accepts a
// created object or nullptr.
TEST(Facade, CreatedArchivesAreReadyAndReleaseThemselves) {
    IQorArchive* archive = CreateArchive();
    EXPECT_EQ(archive->IsReady(), 1u);
    EXPECT_EQ(archive->Release(), 0u);
    DestroyArchive(CreateArchive());
    DestroyArchive(nullptr);
}

} // namespace
} // namespace qorvex::test
