// The command line's delegate in process, behind the extraction front it waits on: each way an
// archive can end reaches it as that outcome, which its exit status is made of.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <cstdio>

#include "CliProgress.h"
#include "EExtractArchive.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

TEST(CliProgress, EachWayAnArchiveEndsReachesItAsItsOutcome) {
    // A password question without a terminal is declined, as in a script.
    ASSERT_TRUE(std::freopen("/dev/null", "r", stdin));
    TempDir dir;
    const std::string damaged = std::string(4096, 'd');
    WriteFile(dir / "damaged.zip",
              WithDamagedMember(MakeZip({{"bad.txt", damaged}, {"ok.txt", "ok"}}), damaged));
    WriteFile(dir / "good.zip", MakeZip({{"a.txt", "alpha"}}));
    WriteFile(dir / "in" / "s.txt", "secret");
    ASSERT_EQ(
        Run7zz({"a", "-pword", (dir / "locked.7z").string(), (dir / "in" / "s.txt").string()}), 0);
    const auto path = [&](const char* name) {
        return QString::fromStdString((dir / name).string());
    };
    // An empty destination is a request the front turns down before any job.
    const struct {
        const char* name;
        const char* archive;
        QString destination;
        EJobStart started;
        std::vector<KOutcome> outcomes;
        std::vector<KFailureCause> failures;
    } cases[] = {
        {"refused", "good.zip", QString(), EJobStart::Refused, {}, {}},
        {"failed",
         "damaged.zip",
         path("out-failed"),
         EJobStart::Started,
         {KOutcome::Failed},
         {KFailureCause::DamagedData}},
        {"cancelled",
         "locked.7z",
         path("out-cancelled"),
         EJobStart::Started,
         {KOutcome::Cancelled},
         {KFailureCause::Cancelled}},
        {"succeeded",
         "good.zip",
         path("out-succeeded"),
         EJobStart::Started,
         {KOutcome::Succeeded},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto progress = std::make_shared<CliProgress>(std::nullopt, std::nullopt);
        auto front = EExtractArchive::create();
        front->setDelegate(std::static_pointer_cast<EExtractArchiveDelegate>(progress));
        EXPECT_EQ(front->ExtractArchive(c.destination, {path(c.archive)}), c.started);
        front->waitUntilIdle();
        QThreadPool::globalInstance()->waitForDone();
        progress->finish();
        std::vector<KOutcome> kinds;
        for (const EJobOutcome& outcome : progress->outcomes())
            kinds.push_back(outcome.kind);
        EXPECT_EQ(kinds, c.outcomes);
        std::vector<KFailureCause> causes;
        for (const CliFailure& failure : progress->archiveFailures()) {
            causes.push_back(failure.cause);
            EXPECT_EQ(failure.archive, path(c.archive));
        }
        EXPECT_EQ(causes, c.failures);
        EXPECT_EQ(progress->passwordUnavailable(), c.outcomes == std::vector{KOutcome::Cancelled});
    }
    EXPECT_EQ(ReadFile(dir / "out-succeeded" / "a.txt"), "alpha");
}

} // namespace
} // namespace qorvex::test
