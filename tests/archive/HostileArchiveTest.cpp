// Archives made to write outside the destination: the engine's own extraction callback must
// keep every byte inside it.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "KArchive.h"
#include "RecordingTargets.h"

namespace qorvex::test {
namespace {

struct HostileCase {
    const char* name;
    std::vector<TarMember> members;
};

// Each case pairs hostile tar members (tar type '0' is a regular file, '2' a symbolic link with
// its target in the last field) with a harmless "ok.txt" that must still come out.
TEST(HostileArchive, NothingIsWrittenOutsideTheDestination) {
    TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    const std::string abs = (outside / "abs.txt").string();
    const std::vector<HostileCase> cases = {
        {"parent parts", {{"../../escape.txt", "evil", '0', ""}, {"ok.txt", "fine", '0', ""}}},
        {"absolute name", {{abs, "evil", '0', ""}, {"ok.txt", "fine", '0', ""}}},
        {"file below a link that leaves",
         {{"link", "", '2', outside.string()},
          {"link/evil.txt", "evil", '0', ""},
          {"ok.txt", "fine", '0', ""}}},
        {"relative link that climbs",
         {{"up", "", '2', "../../outside"},
          {"up/evil.txt", "evil", '0', ""},
          {"ok.txt", "fine", '0', ""}}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tar = dir / (std::string(c.name) + ".tar");
        WriteFile(tar, MakeTar(c.members));
        // The destination sits two levels below the temporary directory, so "../../escape.txt"
        // would land at dir/a/escape.txt, which the checks below look for.
        const fs::path dest = dir / "a" / "b" / c.name;
        fs::create_directories(dest);
        KArchive archive;
        RecordingExtract recorder;
        Extract(archive, tar, dest, &recorder);

        // Every case aims at "outside", so any file appearing under it means the callback followed
        // a link or honoured an absolute name.
        EXPECT_TRUE(TreeOf(outside).empty()) << "written through a link or an absolute name";
        EXPECT_FALSE(fs::exists(dir / "escape.txt"));
        EXPECT_FALSE(fs::exists(dir / "a" / "escape.txt"));
        EXPECT_EQ(ReadFile(dest / "ok.txt"), "fine") << "the harmless member is still extracted";
        for (const std::string& entry : TreeOf(dest)) {
            // weakly_canonical resolves links in the existing part of the path, and rfind at
            // position 0 returning 0 means the resolved path starts with the destination.
            const fs::path resolved = fs::weakly_canonical(dest / entry);
            EXPECT_EQ(resolved.string().rfind(dest.string(), 0), 0u) << entry << " leads out";
        }
    }
}

// Half of a real 7z archive and a plain text file named .zip must each produce a reported failure.
TEST(HostileArchive, TruncatedAndForeignFilesFailCleanly) {
    TempDir dir;
    WriteFile(dir / "in" / "data.bin", RandomBytes(100000, 5));
    ASSERT_EQ(Run7zz({"a", (dir / "whole.7z").string(), (dir / "in").string()}), 0);
    const std::string whole = ReadFile(dir / "whole.7z");
    WriteFile(dir / "truncated.7z", whole.substr(0, whole.size() / 2));
    WriteFile(dir / "text.zip", "this is not an archive at all");
    for (const char* name : {"truncated.7z", "text.zip"}) {
        SCOPED_TRACE(name);
        const fs::path dest = dir / (std::string(name) + ".out");
        KArchive archive;
        RecordingExtract recorder;
        Extract(archive, dir / name, dest, &recorder);
        // A failure counts either when the first open result is nonzero or when any entry's
        // operation result is nonzero.
        const bool openFailed = !recorder.openResults.empty() && recorder.openResults[0] != 0;
        bool entryFailed = false;
        for (int32_t result : recorder.operationResults)
            entryFailed = entryFailed || result != 0;
        EXPECT_TRUE(openFailed || entryFailed) << "a broken archive must be reported";
    }
}

} // namespace
} // namespace qorvex::test
