// qorvex-cli as a user runs it: every writable format made by "a" is accepted by 7zz and comes
// back byte-identical through "x" and through 7zz; hostile input gets a clear error and writes
// nothing outside the destination; scripts get exit codes they can rely on.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <pty.h>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Runs the built CLI; whileRunning, when given, receives the child's pid while it runs, which the
// Ctrl-C tests use to send it SIGINT.
ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = {},
                  const std::function<void(pid_t)>& whileRunning = {}) {
    return RunProgram(QORVEX_CLI, args, input, {}, whileRunning);
}

// Source tree with awkward names: a blank, a Chinese folder and file, double quotes and an
// asterisk, plus 300000 random bytes. It lives under dir/src, and since archivers keep the
// folder's own name, extractions are compared under their own src folder.
fs::path MakeNames(const TempDir& dir) {
    const fs::path src = dir / "src";
    WriteFile(src / "with blank.txt", "blank");
    WriteFile(src / "中文 目录" / "报告.txt", "中文内容");
    WriteFile(src / "say \"hi\" *.txt", "quotes and star");
    WriteFile(src / "r.bin", RandomBytes(300000, 21));
    return src;
}

// Relative paths must match first, as an ASSERT, so a different tree stops before any file is
// read; then every regular file must match byte for byte, while folders count by presence only.
void ExpectSameFiles(const fs::path& expected, const fs::path& actual) {
    ASSERT_EQ(TreeOf(expected), TreeOf(actual));
    for (const std::string& rel : TreeOf(expected)) {
        if (fs::is_regular_file(expected / rel)) {
            EXPECT_EQ(ReadFile(expected / rel), ReadFile(actual / rel)) << rel;
        }
    }
}

// Each folder format is written by the CLI, tested by 7zz, then extracted once by the CLI and once
// by 7zz; both copies must equal the source, so neither reader depends on the other's quirks.
TEST(Cli, EveryFolderFormatRoundTripsThroughBothReaders) {
    TempDir dir;
    const fs::path src = MakeNames(dir);
    for (const char* ext : {"zip", "7z", "tar", "wim"}) {
        SCOPED_TRACE(ext);
        const fs::path archive = dir / (std::string("out.") + ext);
        const ProcessResult made = Cli({"a", archive.string(), src.string()});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(Run7zz({"t", archive.string()}), 0);
        const ProcessResult ours =
            Cli({"x", archive.string(), "-o", (dir / (std::string("ours-") + ext)).string()});
        EXPECT_EQ(ours.status, 0) << ours.err;
        ExpectSameFiles(src, dir / (std::string("ours-") + ext) / "src");
        ASSERT_EQ(
            Run7zz({"x", "-o" + (dir / (std::string("ref-") + ext)).string(), archive.string()}),
            0);
        ExpectSameFiles(src, dir / (std::string("ref-") + ext) / "src");
    }
}

// Single-stream formats hold exactly one file: its name is not checked, only that one file comes
// out and its bytes equal the input's, Chinese tail included.
TEST(Cli, SingleFileFormatsRoundTrip) {
    TempDir dir;
    WriteFile(dir / "one file.txt", std::string(100000, 'z') + "中文");
    for (const char* ext : {"gz", "bz2", "xz"}) {
        SCOPED_TRACE(ext);
        const fs::path archive = dir / (std::string("one.") + ext);
        ASSERT_EQ(Cli({"a", archive.string(), (dir / "one file.txt").string()}).status, 0);
        EXPECT_EQ(Run7zz({"t", archive.string()}), 0);
        const fs::path ours = dir / (std::string("ours-") + ext);
        ASSERT_EQ(Cli({"x", archive.string(), "-o", ours.string()}).status, 0);
        const std::vector<std::string> files = TreeOf(ours);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(ReadFile(ours / files[0]), ReadFile(dir / "one file.txt"));
    }
}

// Only the first line of the password file counts and its newline is not part of the password: 7zz
// accepts "p@ss word" with nothing after it and rejects another.
TEST(Cli, PasswordProtectsThe7zArchive) {
    TempDir dir;
    const fs::path src = MakeNames(dir);
    WriteFile(dir / "pw.txt", "p@ss word\n");
    ASSERT_EQ(Cli({"a", "--password-file", (dir / "pw.txt").string(), (dir / "s.7z").string(),
                   src.string()})
                  .status,
              0);
    EXPECT_NE(Run7zz({"t", "-pnot-it", (dir / "s.7z").string()}), 0);
    EXPECT_EQ(Run7zz({"t", "-pp@ss word", (dir / "s.7z").string()}), 0);
    const ProcessResult back = Cli({"x", "--password-file", (dir / "pw.txt").string(),
                                    (dir / "s.7z").string(), "-o", (dir / "back").string()});
    EXPECT_EQ(back.status, 0) << back.err;
    ExpectSameFiles(src, dir / "back" / "src");
    // Without a terminal and without the password file, the archive is given up with a word why.
    const ProcessResult denied =
        Cli({"x", (dir / "s.7z").string(), "-o", (dir / "denied").string()});
    // Status 1 is a failed archive, as against 2 for a usage error elsewhere here; the message
    // must point the user at --password-file.
    EXPECT_EQ(denied.status, 1);
    EXPECT_NE(denied.err.find("--password-file"), std::string::npos) << denied.err;
}

// --encrypt-names hides the names of a 7z behind its password: neither 7zz nor "l" lists it
// without; without the switch the names stay readable. It means nothing without a password or
// in another format, and says so.
TEST(Cli, EncryptedNamesNeedThePasswordToList) {
    TempDir dir;
    const fs::path src = MakeNames(dir);
    const std::string pw = (dir / "pw.txt").string();
    WriteFile(dir / "pw.txt", "secret\n");
    // status 2 marks a refused combination: the CLI must stop before creating any archive and name
    // the offending switch.
    const struct {
        const char* archive;
        std::vector<std::string> options;
        int status;
        bool listsWithoutPassword;
    } cases[] = {
        {"hidden.7z", {"--encrypt-names", "--password-file", pw}, 0, false},
        {"hidden-level.7z", {"--encrypt-names", "--level", "1", "--password-file", pw}, 0, false},
        {"readable.7z", {"--password-file", pw}, 0, true},
        {"no-password.7z", {"--encrypt-names"}, 2, true},
        {"names.zip", {"--encrypt-names", "--password-file", pw}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = (dir / c.archive).string();
        std::vector<std::string> args{"a"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {archive, src.string()});
        const ProcessResult made = Cli(args);
        ASSERT_EQ(made.status, c.status) << made.err;
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(archive));
            EXPECT_NE(made.err.find("--encrypt-names"), std::string::npos) << made.err;
            continue;
        }
        // 7zz listing the archive without a password means the names are readable; that must match
        // the case's expectation.
        EXPECT_EQ(Run7zz({"l", archive}) == 0, c.listsWithoutPassword);
        EXPECT_EQ(Run7zz({"l", "-psecret", archive}), 0);
        // The CLI's own l must hide names just as well: r.bin shows only when the names are
        // readable.
        const ProcessResult listed = Cli({"l", archive});
        EXPECT_EQ(listed.out.find("r.bin") != std::string::npos, c.listsWithoutPassword)
            << listed.out;
        // With the password file, every case lists its names, r.bin among them.
        const ProcessResult opened = Cli({"l", "--password-file", pw, archive});
        EXPECT_EQ(opened.status, 0) << opened.err;
        EXPECT_NE(opened.out.find("r.bin"), std::string::npos) << opened.out;
    }
}

TEST(Cli, VolumesOfOneMegabyte) {
    TempDir dir;
    // Five million random bytes barely compress, so 1048576-byte volumes need five parts: four
    // full ones hold 4194304 bytes and the fifth the rest, which is why .006 must not exist.
    WriteFile(dir / "in" / "data.bin", RandomBytes(5000000, 5));
    // The volume value is a label as the windows show it; only its leading size is read, the words
    // after it are not.
    const ProcessResult made =
        Cli({"a", "--volume", "1MB-附件 中", (dir / "v.7z").string(), (dir / "in").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* part : {"v.7z.001", "v.7z.002", "v.7z.003", "v.7z.004", "v.7z.005"})
        EXPECT_TRUE(fs::exists(dir / part)) << part;
    EXPECT_FALSE(fs::exists(dir / "v.7z.006"));
    ASSERT_EQ(Cli({"x", (dir / "v.7z.001").string(), "-o", (dir / "back").string()}).status, 0);
    EXPECT_EQ(ReadFile(dir / "back" / "in" / "data.bin"), ReadFile(dir / "in" / "data.bin"));
    // A label with no size in it is a usage error, status 2, checked after the other run so the
    // files above stay valid.
    EXPECT_EQ(Cli({"a", "--volume", "some", (dir / "w.7z").string(), (dir / "in").string()}).status,
              2);
}

// A volume label in other words, the English one for instance, names its size the same way, and
// a plain number counts megabytes: the first volume holds exactly that many bytes.
TEST(Cli, VolumeSizesInOtherWordsAndPlainNumbers) {
    TempDir dir;
    // 2500000 bytes exceed both sizes, so each first volume must be full: 1048576 bytes for 1MB
    // and 2097152 for the plain 2.
    WriteFile(dir / "in" / "data.bin", RandomBytes(2500000, 6));
    const struct {
        const char* volume;
        uintmax_t bytes;
    } cases[] = {{"1MB - medium attachment", 1048576}, {"2", 2097152}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const fs::path archive = dir / (std::to_string(c.bytes) + ".7z");
        const ProcessResult made =
            Cli({"a", "--volume", c.volume, archive.string(), (dir / "in").string()});
        ASSERT_EQ(made.status, 0) << made.err;
        const fs::path first = archive.string() + ".001";
        ASSERT_TRUE(fs::exists(first));
        EXPECT_EQ(fs::file_size(first), c.bytes);
    }
}

TEST(Cli, OneArchivePerInputAndLevels) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "b" / "c.txt", "c");
    fs::create_directories(dir / "alone");
    // --alone makes one zip per input inside the given folder, named after the input plus .zip:
    // a.txt gives a.txt.zip and the folder b gives b.zip.
    ASSERT_EQ(Cli({"a", "--alone", (dir / "alone").string(), (dir / "a.txt").string(),
                   (dir / "b").string()})
                  .status,
              0);
    EXPECT_EQ(Run7zz({"t", (dir / "alone" / "a.txt.zip").string()}), 0);
    EXPECT_EQ(Run7zz({"t", (dir / "alone" / "b.zip").string()}), 0);
    // A path without an extension takes its format from the switch: --fast gives a .zip and
    // --smallest a .7z.
    ASSERT_EQ(Cli({"a", "--fast", (dir / "fast").string(), (dir / "b").string()}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fast.zip"));
    ASSERT_EQ(Cli({"a", "--smallest", (dir / "small").string(), (dir / "b").string()}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "small.7z"));
    // An explicit .zip with --level 3 keeps that format and must still pass 7zz's test.
    ASSERT_EQ(Cli({"a", "--level", "3", (dir / "three.zip").string(), (dir / "b").string()}).status,
              0);
    EXPECT_EQ(Run7zz({"t", (dir / "three.zip").string()}), 0);
}

// The progress line speaks the user's language, as the windows do, and gives its speed per
// second.
TEST(Cli, ProgressLineInTheLanguageOfTheLocale) {
    struct Case {
        const char* lang;
        std::regex line;
    };
    // Each pattern demands the final 100% line with a whole-number speed in KB/s or MB/s, followed
    // by the time-left label.
    const std::vector<Case> cases = {
        {"en_US.UTF-8", std::regex("100%  Compression speed: \\d+ [KM]B/s  Time left: ")},
        {"zh_CN.UTF-8", std::regex("100%  压缩速度：\\d+ [KM]B/s  剩余时间：")},
    };
    TempDir dir;
    WriteFile(dir / "in" / "data.bin", RandomBytes(200000, 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const fs::path archive = dir / (std::string(c.lang) + ".7z");
        // env removes LC_ALL, LC_MESSAGES and LANGUAGE, each of which would override LANG, so the
        // case's LANG alone chooses the language.
        const ProcessResult made =
            RunProgram("/usr/bin/env", {"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANGUAGE",
                                        std::string("LANG=") + c.lang, QORVEX_CLI, "a",
                                        archive.string(), (dir / "in").string()});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_TRUE(std::regex_search(made.out, c.line)) << made.out;
    }
}

// "Store only" stores: every entry keeps the method that copies its bytes, where any other level
// compresses them.
TEST(Cli, LevelZeroStoresAndOtherLevelsCompress) {
    struct Case {
        const char* ext;
        const char* level;
        const char* storedMethod;
        bool stored;
    };
    // storedMethod is the method text that means stored in that format, and stored says whether
    // the entry must carry it; level 5 on 200000 repeated bytes must pick something else.
    const std::vector<Case> cases = {
        {"zip", "0", "Method = Store", true},
        {"7z", "0", "Method = Copy", true},
        {"zip", "5", "Method = Store", false},
        {"7z", "5", "Method = Copy", false},
    };
    TempDir dir;
    WriteFile(dir / "in" / "words.txt", std::string(200000, 'w'));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " level " + c.level);
        const fs::path archive = dir / (std::string("l") + c.level + "." + c.ext);
        ASSERT_EQ(Cli({"a", "--level", c.level, archive.string(), (dir / "in").string()}).status,
                  0);
        const ProcessResult listed = RunProgram("/usr/bin/7zz", {"l", "-slt", archive.string()});
        ASSERT_EQ(listed.status, 0) << listed.err;
        // The file's own block: a folder entry of a zip is always stored.
        const size_t entry = listed.out.find("Path = in/words.txt");
        ASSERT_NE(entry, std::string::npos) << listed.out;
        // The search for the method starts at the entry's own path, so a folder entry listed
        // earlier cannot be mistaken for it.
        const size_t method = listed.out.find("Method = ", entry);
        ASSERT_NE(method, std::string::npos) << listed.out;
        // The comparison is anchored at the method line's start, so only an entry whose method
        // begins with the stored name counts as stored.
        EXPECT_EQ(listed.out.compare(method, std::strlen(c.storedMethod), c.storedMethod) == 0,
                  c.stored)
            << listed.out.substr(method, 40);
    }
}

TEST(Cli, OverwriteAnswersWithoutATerminal) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    ASSERT_EQ(Run7zz({"a", (dir / "a.7z").string(), (dir / "in" / "a.txt").string()}), 0);
    struct Case {
        std::vector<std::string> extra;
        std::string content;
        size_t files;
    };
    // Without a terminal the default answer keeps the existing file, as skip does; replace writes
    // the archive's copy; rename keeps the old a.txt and adds the new one under another name,
    // hence two files.
    const std::vector<Case> cases = {{{}, "old", 1},
                                     {{"--overwrite", "skip"}, "old", 1},
                                     {{"--overwrite", "replace"}, "new", 1},
                                     {{"--overwrite", "rename"}, "old", 2}};
    int n = 0;
    for (const Case& c : cases) {
        // A fresh folder per case, each seeded with an old a.txt, so one answer's result never
        // feeds the next.
        const fs::path out = dir / ("out" + std::to_string(n++));
        WriteFile(out / "a.txt", "old");
        std::vector<std::string> args = {"x", (dir / "a.7z").string(), "-o", out.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Cli(args).status, 0);
        EXPECT_EQ(ReadFile(out / "a.txt"), c.content);
        EXPECT_EQ(TreeOf(out).size(), c.files);
    }
}

TEST(Cli, ChosenEntries) {
    TempDir dir;
    const fs::path src = MakeNames(dir);
    ASSERT_EQ(Cli({"a", (dir / "e.7z").string(), src.string()}).status, 0);
    // --entry takes a path inside the archive; only that file and the folders leading to it are
    // created.
    ASSERT_EQ(Cli({"x", (dir / "e.7z").string(), "-o", (dir / "out").string(), "--entry",
                   "src/中文 目录/报告.txt"})
                  .status,
              0);
    EXPECT_EQ(TreeOf(dir / "out"),
              (std::vector<std::string>{"src", "src/中文 目录", "src/中文 目录/报告.txt"}));
}

TEST(Cli, HostileInputGetsAClearErrorAndStaysInside) {
    TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    WriteFile(dir / "in" / "x.bin", RandomBytes(200000, 3));
    ASSERT_EQ(Run7zz({"a", (dir / "whole.7z").string(), (dir / "in").string()}), 0);
    const std::string whole = ReadFile(dir / "whole.7z");
    WriteFile(dir / "truncated.7z", whole.substr(0, whole.size() / 2));
    WriteFile(dir / "text.zip", "plain text, no archive");
    // Two names try to escape the destination, a relative climb and an absolute path into outside;
    // ok.txt must still come out.
    WriteFile(dir / "climb.zip", MakeZip({{"../../escape.txt", "evil"},
                                          {(outside / "abs.txt").string(), "evil"},
                                          {"ok.txt", "fine"}}));
    // A symlink entry of tar type '2' pointing at outside, then a regular file of type '0' written
    // through it, so following the link would land in outside.
    WriteFile(dir / "link.tar",
              MakeTar({{"link", "", '2', outside.string()}, {"link/evil.txt", "evil", '0', ""}}));

    struct Case {
        const char* archive;
        int status;
    };
    // climb.zip exits 0 because its escaping names are kept inside the destination rather than
    // refused; the others fail with 1 and name the archive.
    for (const Case& c : std::vector<Case>{{"missing.7z", 1},
                                           {"text.zip", 1},
                                           {"truncated.7z", 1},
                                           {"climb.zip", 0},
                                           {"link.tar", 1}}) {
        SCOPED_TRACE(c.archive);
        // dest sits at dir/d/e/<archive>, so "../../escape.txt" taken literally would resolve to
        // dir/d/escape.txt, one of the paths checked below.
        const fs::path dest = dir / "d" / "e" / c.archive;
        const ProcessResult result = Cli({"x", (dir / c.archive).string(), "-o", dest.string()});
        EXPECT_EQ(result.status, c.status);
        if (c.status != 0) {
            EXPECT_NE(result.err.find(c.archive), std::string::npos)
                << "the error names the archive";
        }
        // outside must stay empty after every case, not just the one aimed at it.
        EXPECT_TRUE(TreeOf(outside).empty());
        EXPECT_FALSE(fs::exists(dir / "escape.txt"));
        EXPECT_FALSE(fs::exists(dir / "d" / "escape.txt"));
    }
    EXPECT_EQ(ReadFile(dir / "d" / "e" / "climb.zip" / "ok.txt"), "fine");
    // t judges the same archives as x did: the truncated and the text file fail, the whole one
    // passes.
    EXPECT_EQ(Cli({"t", (dir / "truncated.7z").string()}).status, 1);
    EXPECT_EQ(Cli({"t", (dir / "text.zip").string()}).status, 1);
    EXPECT_EQ(Cli({"t", (dir / "whole.7z").string()}).status, 0);
}

// Runs the CLI through env with LC_ALL, LC_MESSAGES and LANGUAGE removed and LANG set, so lang
// alone picks the language of the messages.
ProcessResult CliIn(const char* lang, const std::vector<std::string>& args) {
    std::vector<std::string> env = {
        "-u",      "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANGUAGE", std::string("LANG=") + lang,
        QORVEX_CLI};
    env.insert(env.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/env", env);
}

// "t" decodes every entry: each damaged one is named with its cause, in the user's language.
TEST(Cli, TestNamesEveryDamagedEntry) {
    TempDir dir;
    const std::string middle = RandomBytes(60000, 11);
    const std::string zip = MakeZip({{"a.txt", "first"}, {"b.bin", middle}, {"c.txt", "third"}});
    WriteFile(dir / "crc.zip", WithDamagedMember(zip, middle));
    WriteFile(dir / "whole.zip", zip);
    // What an "a" killed half-way leaves.
    WriteFile(dir / "truncated.zip", zip.substr(0, zip.size() / 2));
    WriteFile(dir / "in" / "r.bin", middle);
    // -mx0 stores r.bin uncompressed, so the 60000 bytes handed to WithDamagedMember lie in the
    // archive as they are.
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "r.7z").string(), (dir / "in" / "r.bin").string()}), 0);
    WriteFile(dir / "damaged.7z", WithDamagedMember(ReadFile(dir / "r.7z"), middle));

    struct Case {
        const char* lang;
        const char* archive;
        int status;
        std::string err;
        std::string out;
    };
    // For the cut zip only the entry's name is pinned: whatever the wording, b.bin must be named.
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "crc.zip", 1, "crc.zip: “b.bin”: The archive is damaged", ""},
        {"zh_CN.UTF-8", "crc.zip", 1, "crc.zip：“b.bin”：压缩包已损坏", ""},
        {"en_US.UTF-8", "truncated.zip", 1, "“b.bin”", ""},
        {"en_US.UTF-8", "damaged.7z", 1, "damaged.7z: “r.bin”: The archive is damaged", ""},
        {"en_US.UTF-8", "whole.zip", 0, "", "whole.zip: OK"},
        {"zh_CN.UTF-8", "r.7z", 0, "", "r.7z：正常"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.archive);
        const ProcessResult result = CliIn(c.lang, {"t", (dir / c.archive).string()});
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
        // A passing test prints nothing at all on standard error.
        if (c.status == 0) {
            EXPECT_TRUE(result.err.empty()) << result.err;
        }
    }
    EXPECT_EQ(TreeOf(dir / "in"), (std::vector<std::string>{"r.bin"})) << "a test writes nothing";
}

// x goes on past a damaged entry: the good ones after it are written, the bad one is named and
// leaves nothing, and the exit status tells the script.
TEST(Cli, ExtractionGoesOnPastADamagedEntry) {
    TempDir dir;
    const std::string middle = RandomBytes(60000, 12);
    WriteFile(dir / "crc.zip",
              WithDamagedMember(
                  MakeZip({{"a.txt", "first"}, {"b.bin", middle}, {"c.txt", "third"}}), middle));
    const ProcessResult result =
        CliIn("en_US.UTF-8", {"x", (dir / "crc.zip").string(), "-o", (dir / "out").string()});
    // Status 1 although two of three entries are written: the script learns that something is
    // missing.
    EXPECT_EQ(result.status, 1);
    // Only a.txt and c.txt: the damaged b.bin leaves no file, not even a partial one.
    EXPECT_EQ(TreeOf(dir / "out"), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_EQ(ReadFile(dir / "out" / "c.txt"), "third");
    EXPECT_NE(result.err.find("crc.zip: “b.bin”: The archive is damaged"), std::string::npos)
        << result.err;
    // Two lines are expected, one naming the damaged entry and one summing up the archive.
    EXPECT_NE(result.err.find("crc.zip: extraction failed: The archive is damaged"),
              std::string::npos)
        << result.err;
}

// Overlapping matches count too, since each search resumes one byte after the last hit: "aa" in
// "aaa" counts 2.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Runs qorvex-cli in English on a terminal of its own and types each answer in turn once the
// prompt is there once more; what the terminal showed is the output.
ProcessResult CliOnTerminal(const std::vector<std::string>& args, const std::string& prompt,
                            const std::vector<std::string>& answers) {
    // The pid is taken before forking, so the child's DieWithParent gets this test process rather
    // than its own.
    const pid_t parent = ::getpid();
    int terminal = -1;
    // forkpty makes a pseudo-terminal the child's controlling terminal and standard streams;
    // terminal is the parent's master end.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        DieWithParent(parent);
        ::setenv("LANG", "en_US.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LANGUAGE");
        std::vector<char*> argv{const_cast<char*>(QORVEX_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execv needs a null-terminated argv; should it return, _exit(127) leaves without running
        // the copied test process's exit handlers.
        argv.push_back(nullptr);
        ::execv(QORVEX_CLI, argv.data());
        ::_exit(127);
    }
    std::string shown;
    size_t answered = 0;
    char buffer[4096];
    for (;;) {
        // A read of 0 or -1 ends the loop; on Linux the master reports an error once the child has
        // closed every slave descriptor.
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        shown.append(buffer, static_cast<size_t>(n));
        // Answer k is typed only once the prompt has appeared k+1 times: with two answers, "guess"
        // follows the first "Password for" and "secret" the second.
        if (answered < answers.size() && Occurrences(shown, prompt) > answered) {
            const std::string line = answers[answered] + "\n";
            // Only a complete write of the line counts as answered.
            if (::write(terminal, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
                ++answered;
        }
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal is reported as 128 plus the signal number, as shells do; the pty merges
    // both streams into out, so err stays empty.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), shown, ""};
}

// Form for a single answer.
ProcessResult CliOnTerminal(const std::vector<std::string>& args, const std::string& prompt,
                            const std::string& answer) {
    return CliOnTerminal(args, prompt, std::vector<std::string>{answer});
}

// A wrong password fails a zip whose every entry it locks once, naming the first entry, not once
// per entry, and leaves nothing of it; typed on the terminal it is asked again, saying so, and the
// right one extracts.
TEST(Cli, AWrongPasswordIsToldOnceAndAskedAgainOnTheTerminal) {
    TempDir dir;
    std::vector<std::string> command = {"a", "-psecret", (dir / "many.zip").string()};
    // Thirty entries under one password, so a message per entry would show thirty times instead of
    // once.
    for (int i = 0; i < 30; ++i) {
        const fs::path source = dir / "in" / ("f" + std::to_string(100 + i) + ".txt");
        WriteFile(source, "entry " + std::to_string(i));
        command.push_back(source.string());
    }
    ASSERT_EQ(Run7zz(command), 0);
    WriteFile(dir / "wrong.pw", "guess\n");
    const ProcessResult failed = Cli({"x", "--password-file", (dir / "wrong.pw").string(),
                                      (dir / "many.zip").string(), "-o", (dir / "out").string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(Occurrences(failed.err, "”: Wrong password"), 1u)
        << "the archive's failure names the first entry, no line for each" << failed.err;
    EXPECT_NE(failed.err.find("many.zip: extraction failed: Wrong password"), std::string::npos)
        << failed.err;
    // out may exist, but nothing of the archive may be in it.
    EXPECT_FALSE(fs::exists(dir / "out") && !TreeOf(dir / "out").empty());

    // A wrong first answer, then the right one: the prompt must come back exactly once, preceded
    // by the wrong-password notice.
    const ProcessResult typed =
        CliOnTerminal({"x", (dir / "many.zip").string(), "-o", (dir / "typed").string()},
                      "Password for", std::vector<std::string>{"guess", "secret"});
    EXPECT_EQ(typed.status, 0) << typed.out;
    EXPECT_EQ(Occurrences(typed.out, "Wrong password. Password for"), 1u) << typed.out;
    // All thirty entries come out; f129 holds entry 29, since the names are offset by 100.
    EXPECT_EQ(TreeOf(dir / "typed").size(), 30u);
    EXPECT_EQ(ReadFile(dir / "typed" / "f129.txt"), "entry 29");
}

// The small faults of the command line: an entry the archive lacks, an empty password file,
// help for every command, entries without a date, and encrypted names for l and t.
// Nothing the user had is lost on a full disk: the replaced file stays as it was, no partial file
// is left under any name, and the message names the entry and the cause.
TEST(Cli, AFullDiskKeepsWhatTheUserHad) {
    // 1 << 20 bytes is a 1 MiB tmpfs, far below the 5000000 zero bytes inside zeros.gz and the
    // 3000000 bytes of big.bin.
    TinyDisk disk(1 << 20);
    // Mounting needs privileges, so without them the test is skipped rather than failed.
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDir dir;
    WriteFile(dir / "gz" / "zeros", std::string(5000000, '\0'));
    ASSERT_EQ(Run7zz({"a", "-tgzip", (dir / "zeros.gz").string(), (dir / "gz" / "zeros").string()}),
              0);
    WriteFile(dir / "in" / "big.bin", RandomBytes(3000000, 5));
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "big.7z").string(), (dir / "in" / "big.bin").string()}),
              0);
    const std::string own = RandomBytes(300000, 8);
    // In the last case the failure is reported as the archive's summary line rather than an entry
    // line, and no file is left.
    const struct {
        const char* name;
        const char* archive;
        const char* overwrite;
        std::vector<std::string> tree;
        const char* message;
    } cases[] = {
        {"empty", "zeros.gz", "replace", {}, "zeros.gz: “zeros”: Not enough disk space"},
        {"replace", "zeros.gz", "replace", {"zeros"}, "zeros.gz: “zeros”: Not enough disk space"},
        {"rename", "zeros.gz", "rename", {"zeros"}, "zeros.gz: “zeros”: Not enough disk space"},
        {"declared", "big.7z", "replace", {}, "big.7z: extraction failed: Not enough disk space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = disk / c.name;
        fs::create_directories(out);
        // Cases with a tree start with the user's own 300000 random bytes under the entry's name,
        // which must survive untouched.
        if (!c.tree.empty())
            WriteFile(out / "zeros", own);
        const ProcessResult result =
            CliIn("en_US.UTF-8", {"x", (dir / c.archive).string(), "-o", out.string(),
                                  "--overwrite", c.overwrite});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Only what was there before may remain: no partial or temporary file under any name.
        EXPECT_EQ(TreeOf(out), c.tree);
        if (!c.tree.empty()) {
            EXPECT_EQ(ReadFile(out / "zeros"), own);
        }
    }
}

// An archive updated with "tar -u" holds the file twice: the later copy is the one a user gets,
// also without a terminal, where a file that was there before is kept.
TEST(Cli, TheLaterCopyOfAnUpdatedTarWins) {
    TempDir dir;
    // Two entries of the same name, older first; into an empty folder the later copy must win.
    WriteFile(dir / "updated.tar",
              MakeTar({{"f.txt", "older", '0', ""}, {"f.txt", "newer", '0', ""}}));
    const ProcessResult fresh =
        Cli({"x", (dir / "updated.tar").string(), "-o", (dir / "a").string()});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(ReadFile(dir / "a" / "f.txt"), "newer");
    // With a file already there, the default answer without a terminal keeps it against both
    // copies.
    WriteFile(dir / "b" / "f.txt", "mine");
    const ProcessResult kept =
        Cli({"x", (dir / "updated.tar").string(), "-o", (dir / "b").string()});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(ReadFile(dir / "b" / "f.txt"), "mine");
}

// A broken link or a link loop inside a chosen folder: the rest is archived, each is named with
// its cause, and the exit code tells a script. A missing source on the command line still fails
// before anything is written.
TEST(Cli, CompressionLeavesOutWhatItCannotRead) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "a");
    fs::create_symlink(dir / "nowhere", dir / "in" / "broken");
    // A link pointing at itself makes a loop of one.
    fs::create_symlink(dir / "in" / "loop", dir / "in" / "loop");
    const ProcessResult result =
        CliIn("en_US.UTF-8", {"a", (dir / "out.7z").string(), (dir / "in").string()});
    // Status 1 although out.7z is written: the script learns that something was left out.
    EXPECT_EQ(result.status, 1);
    for (const std::string& line :
         {"out.7z: warning: “" + (dir / "in" / "broken").string() +
              "” could not be read and was left out: The file does not exist",
          "out.7z: warning: “" + (dir / "in" / "loop").string() +
              "” could not be read and was left out: The symbolic links form a loop"})
        EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
    ASSERT_EQ(Run7zz({"x", "-o" + (dir / "check").string(), (dir / "out.7z").string()}), 0);
    // The archive holds only the readable file and its folder.
    EXPECT_EQ(TreeOf(dir / "check"), (std::vector<std::string>{"in", "in/a.txt"}));

    // A missing source named on the command line aborts before none.7z is created, even though in
    // itself is readable.
    const ProcessResult missing =
        CliIn("en_US.UTF-8",
              {"a", (dir / "none.7z").string(), (dir / "in").string(), (dir / "gone").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(dir / "none.7z"));
}

TEST(Cli, EntriesPasswordsHelpAndDates) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "first");
    WriteFile(dir / "in" / "b.txt", "second");
    ASSERT_EQ(Run7zz({"a", (dir / "plain.7z").string(), (dir / "in").string()}), 0);
    // -mhe=on also encrypts the 7z headers, so even the names need the password.
    ASSERT_EQ(
        Run7zz({"a", "-psecret", "-mhe=on", (dir / "hidden.7z").string(), (dir / "in").string()}),
        0);
    // -mtm, -mtc and -mta off store no modification, creation or access time, giving an entry
    // without any date.
    ASSERT_EQ(Run7zz({"a", "-t7z", "-mtm=off", "-mtc=off", "-mta=off",
                      (dir / "undated.7z").string(), (dir / "in" / "a.txt").string()}),
              0);
    // An empty first line makes an empty password, which must be refused for x and for a alike.
    WriteFile(dir / "empty.pw", "\n");
    WriteFile(dir / "right.pw", "secret\n");
    const std::string plain = (dir / "plain.7z").string();
    const std::string hidden = (dir / "hidden.7z").string();
    const std::string out = (dir / "out").string();

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string said;
        std::string printed;
    };
    // An empty said or printed always matches, since find of an empty string returns 0, so those
    // fields bind only where a case fills them; the undated entry's line must end in a tab and a
    // newline, its last column empty.
    const std::vector<Case> cases = {
        {"an entry the archive lacks",
         {"x", plain, "-o", out, "--entry", "in/a.txt", "--entry", "in/nope.txt"},
         1,
         "there is no entry “in/nope.txt”; nothing was extracted",
         ""},
        {"an empty password file for x",
         {"x", "--password-file", (dir / "empty.pw").string(), hidden, "-o", out},
         2,
         "empty.pw: the first line is empty; an empty password is refused",
         ""},
        {"an empty password file for a",
         {"a", "--password-file", (dir / "empty.pw").string(), (dir / "new.7z").string(),
          (dir / "in").string()},
         2,
         "an empty password is refused",
         ""},
        {"encrypted names without a password", {"l", hidden}, 1, "a password is needed", ""},
        {"encrypted names tested without a password", {"t", hidden}, 1, "a password is needed", ""},
        {"encrypted names with the password file",
         {"l", "--password-file", (dir / "right.pw").string(), hidden},
         0,
         "",
         "in/b.txt\t-\t6\t"},
        {"encrypted names tested with the password file",
         {"t", "--password-file", (dir / "right.pw").string(), hidden},
         0,
         "",
         "hidden.7z: OK"},
        {"an entry without a date", {"l", (dir / "undated.7z").string()}, 0, "", "a.txt\t-\t5\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = CliIn("en_US.UTF-8", c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_NE(result.out.find(c.printed), std::string::npos) << result.out;
        // No case may leave out or new.7z behind; the entry the archive lacks stops the whole
        // extraction, not just that entry.
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing extracted";
        EXPECT_FALSE(fs::exists(dir / "new.7z"));
    }
    // Help goes to standard output with status 0 and leaves standard error empty, for each
    // command.
    for (const char* command : {"a", "x", "t", "l", "i"}) {
        SCOPED_TRACE(command);
        const ProcessResult help = Cli({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--help"), std::string::npos) << help.out;
        EXPECT_TRUE(help.err.empty()) << help.err;
    }

    // On a terminal l and t ask for the password instead of failing; the typed secret must not
    // appear in what the terminal showed, since it is read without echo.
    for (const char* command : {"l", "t"}) {
        SCOPED_TRACE(command);
        const ProcessResult asked = CliOnTerminal({command, hidden}, "Password for", "secret");
        EXPECT_EQ(asked.status, 0) << asked.out;
        EXPECT_EQ(asked.out.find("secret"), std::string::npos) << "typed without echo";
    }
    EXPECT_NE(CliOnTerminal({"l", hidden}, "Password for", "secret").out.find("in/b.txt"),
              std::string::npos);
    EXPECT_EQ(CliOnTerminal({"l", hidden}, "Password for", "wrong").status, 1);
}

// Problems of an archive as a whole are told by l, x and t; they exit 1 where entries may be
// missing and only warn otherwise.
TEST(Cli, ArchiveProblemsAreToldAndFailWhereDataMayBeMissing) {
    TempDir dir;
    const std::string tar = MakeTar({{"a.txt", "first", '0', ""},
                                     {"b.bin", RandomBytes(20000, 6), '0', ""},
                                     {"c.txt", "third", '0', ""}});
    // 12000 bytes cut the tar inside b.bin: a.txt's header and data block take 1024 bytes, b.bin's
    // header ends at 1536 and its data runs to 21536.
    WriteFile(dir / "cut.tar", tar.substr(0, 12000));
    WriteFile(dir / "headers.tar", WithBadTarHeader(tar, "c.txt"));
    // 300 bytes after a complete zip are data after the end, only a warning, so status 0.
    WriteFile(dir / "tail.zip", MakeZip({{"a.txt", "first"}}) + std::string(300, 'x'));
    struct Case {
        const char* lang;
        const char* archive;
        int status;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "cut.tar", 1, {"cut.tar: error: Unexpected end of archive"}},
        {"zh_CN.UTF-8", "cut.tar", 1, {"cut.tar：错误：压缩包意外结束"}},
        {"en_US.UTF-8",
         "headers.tar",
         1,
         {"headers.tar: error: The headers are damaged",
          "headers.tar: warning: There is data after the end of the archive"}},
        {"en_US.UTF-8", "tail.zip", 0, {"tail.zip: warning: There is data after the end"}},
    };
    for (const Case& c : cases) {
        const std::string archive = (dir / c.archive).string();
        // Each problem must be told, with the same status, by l, x and t.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"l", archive},
                 {"x", archive, "-o", (dir / "out" / c.lang / c.archive).string()},
                 {"t", archive}}) {
            SCOPED_TRACE(std::string(c.lang) + " " + args[0] + " " + c.archive);
            const ProcessResult result = CliIn(c.lang, args);
            EXPECT_EQ(result.status, c.status) << result.err;
            for (const std::string& text : c.said)
                EXPECT_NE(result.err.find(text), std::string::npos) << result.err;
        }
    }
}

// A compressed tar is extracted, listed and tested through to the tar's files, whichever
// compressor made it; a stream of anything else still gives its one file.
TEST(Cli, CompressedTarsGiveTheirFiles) {
    TempDir dir;
    const fs::path src = MakeNames(dir);
    WriteFile(dir / "notes.txt", "not a tar");
    // Runs in the test folder; gzip -n stores no name or time, so s.tgz and backup.gz must be
    // recognised as tars by their content, backup.gz and backup.xz having no tar in their names.
    const std::string make = "tar -cf s.tar src && gzip -k notes.txt && "
                             "gzip -c s.tar > s.tar.gz && gzip -nc s.tar > s.tgz && "
                             "bzip2 -c s.tar > s.tar.bz2 && bzip2 -c s.tar > s.tbz2 && "
                             "xz -c s.tar > s.tar.xz && xz -c s.tar > s.txz && "
                             "zstd -qc s.tar > s.tar.zst && lzma -c s.tar > s.tar.lzma && "
                             "gzip -nc s.tar > backup.gz && xz -c s.tar > backup.xz";
    ASSERT_EQ(RunProgram("/bin/sh", {"-c", make}, {}, dir.Path()).status, 0);
    // The .Z stream is made in process, from the same s.tar.
    WriteFile(dir / "s.tar.Z", CompressZ(ReadFile(dir / "s.tar")));
    for (const char* name : {"s.tar.gz", "s.tgz", "s.tar.bz2", "s.tbz2", "s.tar.xz", "s.txz",
                             "s.tar.zst", "s.tar.lzma", "s.tar.Z", "backup.gz", "backup.xz"}) {
        SCOPED_TRACE(name);
        const fs::path out = dir / "out" / name;
        const ProcessResult extracted = Cli({"x", (dir / name).string(), "-o", out.string()});
        EXPECT_EQ(extracted.status, 0) << extracted.err;
        ExpectSameFiles(src, out / "src");
        const ProcessResult listed = Cli({"l", (dir / name).string()});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("src/中文 目录/报告.txt"), std::string::npos) << listed.out;
        // The listing goes through to the tar's files and never shows the intermediate s.tar.
        EXPECT_EQ(listed.out.find("s.tar"), std::string::npos) << listed.out;
        EXPECT_EQ(Cli({"t", (dir / name).string()}).status, 0);
    }
    // notes.txt.gz, left by gzip -k, holds plain text, so extracting gives the one file named
    // without .gz.
    const ProcessResult plain =
        Cli({"x", (dir / "notes.txt.gz").string(), "-o", (dir / "plain").string()});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(TreeOf(dir / "plain"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFile(dir / "plain" / "notes.txt"), "not a tar");
}

// The compressed stream's own damage is named, in the user's language, and fails the command.
TEST(Cli, ADamagedCompressedTarSaysWhy) {
    TempDir dir;
    MakeNames(dir);
    ASSERT_EQ(
        RunProgram("/bin/sh", {"-c", "tar -cf - src | gzip -c > s.tar.gz"}, {}, dir.Path()).status,
        0);
    const std::string whole = ReadFile(dir / "s.tar.gz");
    std::string flipped = whole;
    // XOR with 0x55 flips four bits of the byte in the middle of the compressed stream.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x55);
    WriteFile(dir / "flipped.tar.gz", flipped);
    // Dropping the last 3000 bytes ends the stream early.
    WriteFile(dir / "cut.tar.gz", whole.substr(0, whole.size() - 3000));
    struct Case {
        const char* lang;
        const char* archive;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "flipped.tar.gz", "flipped.tar.gz: error: Data error"},
        {"zh_CN.UTF-8", "flipped.tar.gz", "flipped.tar.gz：错误：数据错误"},
        {"en_US.UTF-8", "cut.tar.gz", "cut.tar.gz: error: Unexpected end of archive"},
    };
    for (const Case& c : cases) {
        const std::string archive = (dir / c.archive).string();
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"l", archive},
                 {"x", archive, "-o", (dir / "out" / c.lang / c.archive).string()},
                 {"t", archive}}) {
            SCOPED_TRACE(std::string(c.lang) + " " + args[0] + " " + c.archive);
            const ProcessResult result = CliIn(c.lang, args);
            // Every command fails with 1 on either kind of damage.
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        }
    }
}

// A compression that fails says so, and why, in the user's language.
TEST(Cli, AFailedCompressionIsToldInTheUsersLanguage) {
    TempDir dir;
    WriteFile(dir / "f.txt", "f");
    WriteFile(dir / "file", "a file, not a folder");
    // The archive's parent is a regular file, so the archive cannot be created there.
    const std::string archive = (dir / "file" / "out.7z").string();
    const struct {
        const char* lang;
        std::string said;
        std::string bar;
    } cases[] = {
        {"en_US.UTF-8", archive + ": compression failed: ", "] failed"},
        {"zh_CN.UTF-8", archive + "：压缩失败：", "] 失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const ProcessResult result = CliIn(c.lang, {"a", archive, (dir / "f.txt").string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        // The progress bar on standard output ends in the failure word as well, in the same
        // language.
        EXPECT_NE(result.out.find(c.bar), std::string::npos) << result.out;
    }
}

// Zip names in a Windows code page: guessed, or read in the charset --name-encoding names.
TEST(Cli, ZipNamesInAWindowsCodePage) {
    TempDir dir;
    WriteFile(dir / "gbk.zip", MakeZip({{Encoded("GBK", "中文文件夹/报告.txt"), "report"}}));
    WriteFile(dir / "kr.zip", MakeZip({{Encoded("EUC-KR", "한국어.txt"), "k"}}));
    const std::string gbk = (dir / "gbk.zip").string();
    const std::string kr = (dir / "kr.zip").string();
    // The Korean name read without --name-encoding must come out as exactly the other text pinned
    // here; an unknown charset is a usage error, 2, with nothing listed.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } listings[] = {
        {{"l", gbk}, 0, "中文文件夹/报告.txt"},
        {{"l", kr}, 0, "茄惫绢.txt"},
        {{"l", kr, "--name-encoding", "EUC-KR"}, 0, "한국어.txt"},
        {{"l", kr, "--name-encoding", "no-such-charset"}, 2, ""},
    };
    for (const auto& c : listings) {
        // The trace names the last argument, the charset when one is given.
        SCOPED_TRACE(c.args.back());
        const ProcessResult result = Cli(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    }
    // The charset given for l works for x too: the file is written under its Korean name.
    EXPECT_EQ(Cli({"x", kr, "--name-encoding", "EUC-KR", "-o", (dir / "kr").string()}).status, 0);
    EXPECT_EQ(TreeOf(dir / "kr"), std::vector<std::string>{"한국어.txt"});
    // --entry takes the name as shown after decoding, not the raw bytes stored in the zip.
    EXPECT_EQ(
        Cli({"x", gbk, "--entry", "中文文件夹/报告.txt", "-o", (dir / "gbk").string()}).status, 0);
    EXPECT_EQ(ReadFile(dir / "gbk" / "中文文件夹" / "报告.txt"), "report");
    EXPECT_EQ(Cli({"t", gbk}).status, 0);
}

// RAR archives of libarchive's own tests (Debian's source package): compressed, solid and split
// ones extract and test like any other format; encrypted data, which nothing here can decrypt, is
// named with that cause at once, without a password question, and leaves no file.
TEST(Cli, RarArchivesExtractAndTest) {
    TempDir dir;
    // The fixture is copied into dir from the libarchive source package; an empty result means it
    // is not there, so the test is skipped.
    if (LibarchiveFixture("test_read_format_rar5_compressed.rar", dir.Path()).empty())
        GTEST_SKIP() << "Debian's libarchive source package is not in build/_deps";
    // Once one fixture is found every other must be too: a missing one fails the test instead of
    // skipping it.
    for (const char* name :
         {"test_read_format_rar_compress_normal.rar", "test_read_format_rar5_solid.rar",
          "test_read_format_rar_encryption_data.rar",
          "test_read_format_rar_encryption_partially.rar",
          "test_rar_multivolume_multiple_files.part1.rar",
          "test_rar_multivolume_multiple_files.part2.rar",
          "test_rar_multivolume_multiple_files.part3.rar",
          "test_rar_multivolume_multiple_files.part4.rar",
          "test_rar_multivolume_multiple_files.part5.rar",
          "test_rar_multivolume_multiple_files.part6.rar"})
        ASSERT_FALSE(LibarchiveFixture(name, dir.Path()).empty()) << name;
    // 4096 random bytes named like a RAR must not open as an archive.
    WriteFile(dir / "junk.rar", RandomBytes(4096, 17));
    struct Case {
        const char* lang;
        const char* command;
        const char* archive;
        int status;
        std::string err;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "x", "test_read_format_rar5_compressed.rar", 0, "", {"test.bin"}},
        {"en_US.UTF-8",
         "x",
         "test_read_format_rar_compress_normal.rar",
         0,
         "",
         {"LibarchiveAddingTest.html", "testdir", "testdir/LibarchiveAddingTest.html",
          "testdir/test.txt", "testemptydir", "testlink@"}},
        {"en_US.UTF-8",
         "x",
         "test_rar_multivolume_multiple_files.part1.rar",
         0,
         "",
         {"LibarchiveAddingTest.html", "LibarchiveAddingTest2.html"}},
        {"en_US.UTF-8", "t", "test_read_format_rar5_solid.rar", 0, "", {}},
        {"en_US.UTF-8",
         "x",
         "test_read_format_rar_encryption_data.rar",
         1,
         "“foo.txt”: This kind of encryption is not supported",
         {}},
        {"zh_CN.UTF-8",
         "t",
         "test_read_format_rar_encryption_data.rar",
         1,
         "“bar.txt”：不支持这种加密方式，无法解压",
         {}},
        {"en_US.UTF-8",
         "x",
         "test_read_format_rar_encryption_partially.rar",
         1,
         "“foo.txt”: This kind of encryption is not supported",
         {"bar.txt"}},
        // Nothing listed is told from an empty archive by the open test, for RAR as for all.
        {"en_US.UTF-8", "l", "junk.rar", 1, "junk.rar: cannot open the file as an archive", {}},
        {"en_US.UTF-8", "l", "test_read_format_rar5_solid.rar", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.archive);
        const fs::path out = dir / (std::string(c.archive) + ".out");
        std::vector<std::string> args = {c.command, (dir / c.archive).string()};
        // Only x gets a destination, each case its own.
        if (std::string(c.command) == "x")
            args.insert(args.end(), {"-o", out.string()});
        const ProcessResult result = CliIn(c.lang, args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        // No message may mention a password: unsupported encryption is reported without asking for
        // one.
        EXPECT_EQ(result.err.find("password"), std::string::npos) << result.err;
        if (std::string(c.command) == "x") {
            // A destination that was never created counts as no files at all.
            EXPECT_EQ(fs::exists(out) ? TreeOf(out) : std::vector<std::string>{}, c.files);
        }
    }
    const fs::path normal = dir / "test_read_format_rar_compress_normal.rar.out";
    EXPECT_EQ(ReadFile(normal / "testdir" / "test.txt"), "test text document\r\n");
    // The link entry, shown as testlink@ in the tree, is restored as a symlink to the page.
    EXPECT_EQ(fs::read_symlink(normal / "testlink"), "LibarchiveAddingTest.html");
    const std::string page = ReadFile(normal / "LibarchiveAddingTest.html");
    // The size of 20111 bytes and the closing tags together show the page was decoded to its end.
    EXPECT_EQ(page.size(), 20111u);
    EXPECT_TRUE(page.ends_with("</BODY>\n</HTML>"));
    // A name that leads out of the destination stays inside it, as for every format.
    const std::string hostile =
        WithRar4Name(ReadFile(dir / "test_read_format_rar_compress_normal.rar"),
                     "testdir\\test.txt", "..\\..\\escape.txt");
    ASSERT_FALSE(hostile.empty());
    WriteFile(dir / "deep" / "hostile.rar", hostile);
    EXPECT_EQ(CliIn("en_US.UTF-8", {"x", (dir / "deep" / "hostile.rar").string(), "-o",
                                    (dir / "deep" / "out").string()})
                  .status,
              0);
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "deep" / "escape.txt"));
    // The climbing name lands directly in out as escape.txt, carrying the bytes of the entry it
    // renamed.
    EXPECT_EQ(ReadFile(dir / "deep" / "out" / "escape.txt"), "test text document\r\n");
    // The split archive's page must equal the single archive's, so the volumes were joined in
    // order.
    const fs::path split = dir / "test_rar_multivolume_multiple_files.part1.rar.out";
    EXPECT_EQ(ReadFile(split / "LibarchiveAddingTest.html"),
              ReadFile(normal / "LibarchiveAddingTest.html"));
}

TEST(Cli, UsageErrorsAndHelp) {
    TempDir dir;
    WriteFile(dir / "f.txt", "f");
    // Every malformed command line exits 2: no command, no archive, no sources, level 12, an
    // unknown overwrite answer, an unknown command.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"a"},
             {"a", (dir / "o.7z").string()},
             {"a", "--level", "12", (dir / "o.7z").string(), (dir / "f.txt").string()},
             {"x"},
             {"x", "--overwrite", "maybe", "a.7z"},
             {"t"},
             {"nonsense"}}) {
        EXPECT_EQ(Cli(args).status, 2);
    }
    for (const char* command : {"a", "x", "t"}) {
        const ProcessResult help = Cli({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_FALSE(help.out.empty());
    }
    // a's help explains that volume sizes count in megabytes.
    EXPECT_NE(Cli({"a", "--help"}).out.find("megabytes"), std::string::npos);
    // A missing source is a failed job, 1, not a usage error, and creates no archive.
    const ProcessResult missing = Cli({"a", (dir / "o.7z").string(), (dir / "nope").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(dir / "o.7z"));
}

TEST(Cli, CtrlCStopsTheJobAndRemovesThePartialArchive) {
    TempDir dir;
    // 40000000 random bytes at --smallest keep the job busy long enough for the signal to land
    // mid-way.
    WriteFile(dir / "in" / "big.bin", RandomBytes(40000000, 6));
    const ProcessResult result = Cli(
        {"a", "--smallest", (dir / "big.7z").string(), (dir / "in").string()}, {}, [&](pid_t pid) {
            // Waits for the output to appear, under its final name or as .tmp, so the signal
            // cannot arrive before the job began writing.
            while (!fs::exists(dir / "big.7z") && !fs::exists(dir / "big.7z.tmp"))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // 300 ms more, so the job is well under way when interrupted.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, SIGINT);
        });
    // 130 is 128 plus 2, the number of SIGINT.
    EXPECT_EQ(result.status, 130);
    // Only the input remains: neither big.7z nor big.7z.tmp is left behind.
    EXPECT_TRUE(TreeOf(dir.Path()) == (std::vector<std::string>{"in", "in/big.bin"}));
}

// Ctrl-C while an entry replaces the user's file: the old file is back under its name and
// nothing of the new one is left.
TEST(Cli, CtrlCWhileReplacingGivesTheOldFileBack) {
    TempDir dir;
    WriteFile(dir / "in" / "big.bin", RandomBytes(40000000, 6));
    // -mx0 stores the 40000000 bytes as they are, so replacing the file is a long plain copy.
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "big.7z").string(), (dir / "in" / "big.bin").string()}),
              0);
    WriteFile(dir / "out" / "big.bin", "the user's own file");
    // The old file is set aside just before the new one is opened; a run that got past it
    // unseen ends the wait too, and then fails the test instead of hanging it.
    const auto setAsideOrDone = [&] {
        // The set-aside copy's name starts with ".big.bin."; rfind at position 0 tests only that
        // prefix.
        for (const std::string& name : TreeOf(dir / "out"))
            if (name.rfind(".big.bin.", 0) == 0)
                return true;
        std::error_code error;
        // A full-size big.bin means the run finished unseen; the error_code overload keeps a
        // briefly absent file from throwing.
        return fs::file_size(dir / "out" / "big.bin", error) == 40000000;
    };
    const ProcessResult result = Cli(
        {"x", (dir / "big.7z").string(), "-o", (dir / "out").string(), "--overwrite", "replace"},
        {}, [&](pid_t pid) {
            // Polls every millisecond, since the time between setting aside and finishing can be
            // short.
            while (!setAsideOrDone())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::kill(pid, SIGINT);
        });
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(ReadFile(dir / "out" / "big.bin"), "the user's own file");
    // Only big.bin is left: the set-aside copy is gone too.
    EXPECT_EQ(TreeOf(dir / "out"), (std::vector<std::string>{"big.bin"}));
}

} // namespace
} // namespace qorvex::test
