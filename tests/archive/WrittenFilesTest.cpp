// The files an extraction wrote whole are known by identity, measured only when a conflict asks:
// the measurement must still find each file as it stands then, under any of its names.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "KWrittenFiles.h"

namespace qorvex::test {
namespace {

TEST(WrittenFiles, KnowsEachFileWrittenWholeUnderAnyOfItsNames) {
    TempDir dir;
    const fs::path real = dir / "real";
    fs::create_directories(real);
    fs::create_directory_symlink(real, dir / "link");
    const struct {
        const char* name;
        // Files written before the first question; the second batch after it.
        std::vector<std::string> before;
        std::vector<std::string> after;
        const char* asked;
        bool held;
    } cases[] = {
        {"the path written", {"a.txt"}, {}, "real/a.txt", true},
        {"through a linked folder", {"a.txt"}, {}, "link/a.txt", true},
        {"a hard link of it", {"a.txt"}, {}, "real/hard.txt", true},
        {"a file the job did not write", {"a.txt"}, {}, "real/mine.txt", false},
        {"a path that does not exist", {"a.txt"}, {}, "real/none.txt", false},
        {"written after an earlier question", {"a.txt"}, {"b.txt"}, "real/b.txt", true},
        {"replaced by a later entry of its path", {"a.txt"}, {"a.txt"}, "real/a.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(real);
        fs::create_directories(real);
        WriteFile(real / "mine.txt", "mine");
        KWrittenFiles written;
        for (const std::string& name : c.before) {
            WriteFile(real / name, "first");
            written.Remember((real / name).string());
        }
        fs::create_hard_link(real / "a.txt", real / "hard.txt");
        EXPECT_FALSE(written.Holds((real / "mine.txt").string()));
        for (const std::string& name : c.after) {
            // A new file under the name, as a safe replace leaves it: another inode.
            WriteFile(real / (name + ".new"), "second");
            fs::rename(real / (name + ".new"), real / name);
            written.Remember((real / name).string());
        }
        EXPECT_EQ(written.Holds((dir / c.asked).string()), c.held);
    }
}

TEST(WrittenFiles, ClearForgetsTheArchiveBefore) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "b.txt", "b");
    KWrittenFiles written;
    written.Remember((dir / "a.txt").string());
    EXPECT_TRUE(written.Holds((dir / "a.txt").string()));
    written.Remember((dir / "b.txt").string());
    written.Clear();
    EXPECT_FALSE(written.Holds((dir / "a.txt").string()));
    EXPECT_FALSE(written.Holds((dir / "b.txt").string()));
    written.Remember(std::string());
    EXPECT_FALSE(written.Holds(std::string()));
}

} // namespace
} // namespace qorvex::test
