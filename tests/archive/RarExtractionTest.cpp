// RAR archives, which the engine opens but cannot decode, go through the same extraction job as
// every other format: libarchive decodes, and everything else (folders, overwrite questions,
// paths kept inside the destination, per-entry results) is the job's and the engine's as usual.
// The archives are the test archives of Debian's libarchive source package.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "KExtractCallBackPreviewer.h"
#include "RecordingFronts.h"

namespace qorvex::test {
namespace {

// The data libarchive's own tests put in their RAR5 archives: little-endian words k² − 3k + 1 +
// magic for k = 1, 2, ..., negative values as 0.
std::string Pattern(int magic, size_t size) {
    std::string data;
    for (size_t i = 0; i < size / 4; ++i) {
        const long k = static_cast<long>(i) + 1;
        const long value = std::max(0L, k * k - 3 * k + 1 + magic);
        for (int shift = 0; shift < 32; shift += 8)
            data += static_cast<char>((value >> shift) & 0xFF);
    }
    return data;
}

const std::string kTestText = "test text document\r\n";

class RarExtraction : public ::testing::Test {
protected:
    void SetUp() override {
        if (Fixture("test_read_format_rar.rar").empty())
            GTEST_SKIP() << "Debian's libarchive source package is not in build/_deps";
    }

    fs::path Fixture(const std::string& name) { return LibarchiveFixture(name, dir.Path()); }

    std::shared_ptr<RecordingExtractFront> Run(const fs::path& archive, const fs::path& out) {
        auto front = std::make_shared<RecordingExtractFront>();
        front->overwriteAnswer = answer;
        auto job = std::make_unique<KExtractCallBackPreviewer>(
            front, W(out), std::vector<std::wstring>{W(archive)}, std::vector<std::wstring>{});
        EXPECT_TRUE(job->Start());
        job.reset();
        return front;
    }

    TempDir dir;
    KOverwriteAnswer answer = KOverwriteAnswer::Skip;
};

double Outcome(const RecordingExtractFront& front) {
    const std::vector<double> percents = front.log.Percents();
    return percents.empty() ? 0.0 : percents.back();
}

TEST_F(RarExtraction, CompressedArchivesOfBothVersions) {
    struct Case {
        const char* archive;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const std::string html = "<P STYLE=\"margin-bottom: 0in\"><BR>\n</P>\n</BODY>\n</HTML>";
    const std::vector<Case> cases = {
        {"test_read_format_rar5_compressed.rar", {{"test.bin", Pattern(0, 1200)}}},
        {"test_read_format_rar5_multiple_files_solid.rar",
         {{"test1.bin", Pattern(1, 4096)},
          {"test2.bin", Pattern(2, 4096)},
          {"test3.bin", Pattern(3, 4096)},
          {"test4.bin", Pattern(4, 4096)}}},
        {"test_read_format_rar_compress_normal.rar", {{"testdir/test.txt", kTestText}}},
        {"test_read_format_rar5_multiarchive_solid.part01.rar",
         {{"test.bin", Pattern(0, 1200)},
          {"test1.bin", Pattern(1, 4096)},
          {"test6.bin", Pattern(6, 4096)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const fs::path out = dir / (std::string(c.archive) + ".out");
        // The further volumes of a multi-volume archive lie beside its first.
        for (int part = 2; part <= 4; ++part)
            Fixture("test_read_format_rar5_multiarchive_solid.part0" + std::to_string(part) +
                    ".rar");
        const auto front = Run(Fixture(c.archive), out);
        EXPECT_EQ(Outcome(*front), 100.0);
        EXPECT_TRUE(front->entryFailures.empty());
        for (const auto& [name, content] : c.files)
            EXPECT_EQ(ReadFile(out / name), content) << name;
    }
    const std::string page = ReadFile(dir / "test_read_format_rar_compress_normal.rar.out" /
                                      "LibarchiveAddingTest.html");
    EXPECT_EQ(page.size(), 20111u);
    EXPECT_TRUE(page.ends_with(html));
}

// The overwrite question and its answers are the job's, whatever decodes the data.
TEST_F(RarExtraction, OverwriteQuestionsAsForEveryFormat) {
    const struct {
        KOverwriteAnswer answer;
        bool replaced;
    } cases[] = {{KOverwriteAnswer::Skip, false}, {KOverwriteAnswer::Overwrite, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const fs::path out = dir / ("answer" + std::to_string(static_cast<int>(c.answer)));
        WriteFile(out / "test.bin", "the user's own file");
        answer = c.answer;
        const auto front = Run(Fixture("test_read_format_rar5_compressed.rar"), out);
        EXPECT_EQ(front->overwriteQuestions.size(), 1u);
        EXPECT_EQ(ReadFile(out / "test.bin"),
                  c.replaced ? Pattern(0, 1200) : "the user's own file");
        EXPECT_EQ(Outcome(*front), 100.0);
    }
}

// libarchive cannot decrypt and the engine has no RAR decoder: the entry is unsupported, named,
// and leaves nothing behind.
TEST_F(RarExtraction, EncryptedDataIsUnsupported) {
    const fs::path archive = Fixture("test_read_format_rar_encryption_data.rar");
    const auto front = Run(archive, dir / "out");
    EXPECT_EQ(Outcome(*front), -1.0);
    ASSERT_FALSE(front->entryFailures.empty());
    for (const Failure& failure : front->entryFailures)
        EXPECT_EQ(failure.cause, KFailureCause::UnsupportedEncryption) << failure;
    EXPECT_TRUE(!fs::exists(dir / "out") || TreeOf(dir / "out").empty())
        << testing::PrintToString(TreeOf(dir / "out"));
}

// Names written on Windows, with "\" between folders, as the fixture stores its own.
TEST_F(RarExtraction, HostileNamesStayInsideTheDestination) {
    const struct {
        const char* name;
        const char* leaf;
        const char* outside;
    } cases[] = {
        {"..\\..\\escape.txt", "escape.txt", "a/escape.txt"},
        {"\\tmp\\_escape.txt", "_escape.txt", "/tmp/_escape.txt"},
    };
    const std::string rar = ReadFile(Fixture("test_read_format_rar_compress_normal.rar"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir place;
        ASSERT_FALSE(fs::exists(place / c.outside));
        const std::string patched = WithRar4Name(rar, "testdir\\test.txt", c.name);
        ASSERT_FALSE(patched.empty());
        WriteFile(place / "hostile.rar", patched);
        const fs::path out = place / "a" / "b" / "out";
        const auto front = Run(place / "hostile.rar", out);
        EXPECT_FALSE(fs::exists(place / c.outside));
        for (const std::string& path : TreeOf(place.Path()))
            EXPECT_TRUE(path == "hostile.rar" || path == "a" || path == "a/b" ||
                        path.rfind("a/b/out", 0) == 0)
                << path;
        bool found = false;
        for (const std::string& path : TreeOf(out))
            found =
                found || (fs::path(path).filename() == c.leaf && ReadFile(out / path) == kTestText);
        EXPECT_TRUE(found) << testing::PrintToString(TreeOf(out));
    }
}

} // namespace
} // namespace qorvex::test
