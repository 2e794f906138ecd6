// qorvex-server under clients that do not play fair, over real sockets: bodies without a length
// or far above the cap, trickles, crowds of slow connections and a stop while they last.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CollectClient.h"
#include "KHmacMd5.h"
#include "RawConnection.h"
#include "ServerProcess.h"

namespace {

using namespace std::chrono_literals;

// The mask setting handed to every server these tests start.
constexpr const char* kMask = "0x5A";
// 100 million bytes, which is the most each oversized request offers to send.
constexpr size_t kHundredMegabytes = 100 * 1000 * 1000;
// Far more than any answer needs, so that only a server that never answers fails on it.
constexpr auto kAnswerWait = 30s;

// All three services are enabled so that each path used below reaches a handler.
const std::vector<std::string> kEveryService = {"--collect", "--svrid", "--account"};

// Builds the request line and headers, closed by the blank line; each header passed in must end
// with CRLF. For example, Head("/svrid", "") gives "POST /svrid HTTP/1.1\r\nHost: qorvex\r\n\r\n",
// a request with neither a length nor chunking.
std::string Head(const std::string& path, const std::string& headers) {
    return "POST " + path + " HTTP/1.1\r\nHost: qorvex\r\n" + headers + "\r\n";
}

// Sends head, then the body piece by piece until total bytes went out or the server answered
// or hung up; the bytes of body sent.
size_t SendUntilAnswered(RawConnection& connection, const std::string& head,
                         const std::string& piece, size_t total) {
    connection.Send(head);
    size_t sent = 0;
    // Readable(0ms) only polls, so sending stops at the first sign of an answer or at a failed
    // send; sent counts whole pieces only.
    while (sent < total && !connection.Readable(0ms) && connection.Send(piece))
        sent += piece.size();
    return sent;
}

// One chunk of chunked encoding: the length in hex, the data, then CRLF. For example, Chunk(4096)
// is "1000\r\n", 4096 'z' and "\r\n". No zero-length chunk is ever sent, so such a body never ends
// on its own.
std::string Chunk(size_t size) {
    char length[32];
    std::snprintf(length, sizeof length, "%zx\r\n", size);
    return length + std::string(size, 'z') + "\r\n";
}

class HardLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv(KHmacMd5::kKeySetting, "k3Y!of-the-account*tests_0123456", 1);
        setenv("QORVEX_EXCHANGE_KEY", "0123456789abcdef", 1);
    }
};

// One oversized case: the head sent once, the piece repeated until total bytes have gone out, and
// the status the server must answer.
struct Oversized {
    const char* name;
    std::string head;
    std::string piece;
    size_t total;
    int status;
};

// Lets gtest show a failing case by its name instead of dumping its megabyte-sized strings.
void PrintTo(const Oversized& c, std::ostream* out) {
    *out << c.name;
}

class OversizedRequestTest : public HardLimitsTest,
                             public ::testing::WithParamInterface<Oversized> {};

TEST_P(OversizedRequestTest, IsAnsweredAtOnceWithoutReadingTheRest) {
    const Oversized& c = GetParam();
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask, kEveryService));
    RawConnection connection(server.Port());
    ASSERT_TRUE(connection.IsOpen());
    // A server that refuses early answers after a few pieces, and sending stops there.
    const size_t sent = SendUntilAnswered(connection, c.head, c.piece, c.total);
    EXPECT_EQ(connection.ReadStatus(kAnswerWait), c.status);
    // Socket buffers and the drain after a refusal take some 20 megabytes at most.
    EXPECT_LT(sent, c.total / 4) << "the server went on reading";
    EXPECT_EQ(server.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, OversizedRequestTest,
    ::testing::Values(
        Oversized{"chunked_to_svrid",
                  Head("/svrid", "Transfer-Encoding: chunked\r\n"
                                 "Content-Type: application/octet-stream\r\n"),
                  Chunk(64 * 1024), kHundredMegabytes, 413},
        Oversized{"chunked_to_collect", Head("/c/v2/", "Transfer-Encoding: chunked\r\n"),
                  Chunk(64 * 1024), kHundredMegabytes, 413},
        Oversized{"chunked_unsigned_sign_in",
                  Head("/account/login/tourist",
                       "Transfer-Encoding: chunked\r\nContent-Type: application/json\r\n"),
                  Chunk(4096), kHundredMegabytes, 413},
        Oversized{"declared_too_long", Head("/c/v2/", "Content-Length: 100000000\r\n"),
                  std::string(64 * 1024, 'z'), kHundredMegabytes, 413},
        Oversized{"headers_without_end", "POST /svrid HTTP/1.1\r\n",
                  "X-Pad: " + std::string(1000, 'p') + "\r\n", kHundredMegabytes, 431}),
    [](const auto& info) { return std::string(info.param.name); });

// A POST with neither Content-Length nor chunking has a body the server cannot delimit; it must be
// answered 411 and leave kelb_install empty.
TEST_F(HardLimitsTest, ABodyWithoutLengthIsRefusedAndNotStored) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask, kEveryService));
    RawConnection connection(server.Port());
    // The connection stays open: the body has no end the server could wait for.
    ASSERT_TRUE(connection.Send(Head("/c/v2/", "") + std::string(200, 'b')));
    EXPECT_EQ(connection.ReadStatus(kAnswerWait), 411);
    EXPECT_EQ(QueryRows(server.Database(), "SELECT count(*) FROM kelb_install").at(0).at(0), "0");
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(HardLimitsTest, HugeChunkedUploadsLeaveMemoryAsItWas) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask, kEveryService));
    // Resident memory of the server process in KiB, taken before the uploads as the baseline.
    const long before = ResidentKiB(server.Pid());
    ASSERT_GT(before, 0);
    std::vector<std::thread> uploads;
    std::atomic<int> refused{0};
    // Four uploads run at once, two to each service, each offering 100 MB in 256 KiB chunks.
    for (const char* path : {"/svrid", "/c/v2/", "/svrid", "/c/v2/"}) {
        uploads.emplace_back([&server, &refused, path] {
            RawConnection connection(server.Port());
            SendUntilAnswered(connection, Head(path, "Transfer-Encoding: chunked\r\n"),
                              Chunk(256 * 1024), kHundredMegabytes);
            if (connection.ReadStatus(kAnswerWait) == 413)
                ++refused;
        });
    }
    for (std::thread& upload : uploads)
        upload.join();
    EXPECT_EQ(refused, 4);
    const long after = ResidentKiB(server.Pid());
    // After all four are refused, the server may have grown by less than 16 MiB (16 × 1024 KiB).
    EXPECT_LT(after - before, 16 * 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_EQ(server.Stop(), 0);
}

struct Trickle {
    const char* name;
    // The part of a request that leaves the server waiting in one phase: inside a header line, or
    // inside a 1000-byte body.
    std::string start;
};

void PrintTo(const Trickle& c, std::ostream* out) {
    *out << c.name;
}

class TrickleTest : public HardLimitsTest, public ::testing::WithParamInterface<Trickle> {};

// Each byte comes well within any read timeout; the deadline of the phase still ends it.
TEST_P(TrickleTest, CannotPushTheDeadlineOut) {
    ServerProcess server;
    // Both phases get a deadline of 1, while the test keeps sending.
    ASSERT_TRUE(server.Start(kMask, {"--svrid", "--header-deadline", "1", "--body-deadline", "1"}));
    RawConnection connection(server.Port());
    ASSERT_TRUE(connection.Send(GetParam().start));
    // One byte every 200 ms for up to 100 rounds, about 20 s, so each read succeeds quickly; only
    // a deadline for the whole phase can end the request with 408.
    for (int i = 0; i < 100 && !connection.Readable(200ms); ++i)
        connection.Send("x");
    EXPECT_EQ(connection.ReadStatus(kAnswerWait), 408);
    EXPECT_EQ(server.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, TrickleTest,
                         ::testing::Values(Trickle{"headers", "POST /svrid HTTP/1.1\r\nX-Slow: "},
                                           Trickle{"body",
                                                   Head("/svrid", "Content-Length: 1000\r\n")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HardLimitsTest, ConnectionsAreCappedPerClientAndOverall) {
    ServerProcess server;
    // Six connections in all and four per client are allowed; the long header deadline keeps the
    // held connections from timing out during the test.
    ASSERT_TRUE(
        server.Start(kMask, {"--svrid", "--max-connections", "6", "--max-connections-per-client",
                             "4", "--header-deadline", "600"}));
    const std::string partial = "POST /nowhere HTTP/1.1\r\n";
    std::vector<std::unique_ptr<RawConnection>> held;
    // Opens a connection from the given address, sends half a request head and keeps the
    // connection; the test treats each distinct loopback address as a separate client.
    auto hold = [&](const std::string& from) {
        held.push_back(std::make_unique<RawConnection>(server.Port(), from));
        return held.back()->Send(partial);
    };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(hold("127.0.0.1"));
    RawConnection fifthFromOne(server.Port(), "127.0.0.1");
    EXPECT_EQ(fifthFromOne.ReadStatus(kAnswerWait), 503);
    ASSERT_TRUE(hold("127.0.0.2"));
    ASSERT_TRUE(hold("127.0.0.2"));
    RawConnection seventh(server.Port(), "127.0.0.3");
    EXPECT_EQ(seventh.ReadStatus(kAnswerWait), 503);

    // The held connections were admitted: one of them finishes its request and is served.
    ASSERT_TRUE(held.back()->Send("Host: qorvex\r\nContent-Length: 0\r\n\r\n"));
    // An answer of 404 for /nowhere shows the request was routed and served rather than refused.
    EXPECT_EQ(held.back()->ReadStatus(kAnswerWait), 404);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(HardLimitsTest, SlowClientsDoNotStarveTheOthers) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask, {"--svrid"}));
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Sixty-five connections each stop inside a header line, and the thread below adds one byte to
    // each every 250 ms for up to 120 rounds, about 30 s.
    for (int i = 0; i < 65; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Port()));
        slow.back()->Send("POST /svrid HTTP/1.1\r\nX-Slow: ");
    }
    std::atomic<bool> served{false};
    std::thread trickle([&slow, &served] {
        for (int i = 0; i < 120 && !served; ++i) {
            for (auto& connection : slow)
                connection->Send("x");
            std::this_thread::sleep_for(250ms);
        }
    });
    // The other client uses a different address, so it is not counted with the slow ones.
    RawConnection other(server.Port(), "127.0.0.2");
    other.Send(Head("/nowhere", "Content-Length: 0\r\n"));
    const int status = other.ReadStatus(kAnswerWait);
    // Ends the trickle as soon as the answer arrives, so the join does not wait out all its
    // rounds.
    served = true;
    trickle.join();
    EXPECT_EQ(status, 404);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(HardLimitsTest, SigtermEndsWhileSlowClientsAreStillSending) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask, kEveryService));
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 10; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Port()));
        // Even-numbered connections stall inside a header line; odd-numbered ones stall inside a
        // 60000-byte body.
        slow.back()->Send(i % 2 == 0 ? "POST /svrid HTTP/1.1\r\nX-Slow: "
                                     : Head("/c/v2/", "Content-Length: 60000\r\n"));
    }
    RawConnection idle(server.Port());
    idle.Send(Head("/nowhere", "Content-Length: 0\r\n"));
    // A served request first shows the server is up and answering before the stop is tried.
    ASSERT_EQ(idle.ReadStatus(kAnswerWait), 404);
    std::atomic<bool> stopped{false};
    std::thread trickle([&slow, &stopped] {
        while (!stopped) {
            for (auto& connection : slow)
                connection->Send("x");
            std::this_thread::sleep_for(250ms);
        }
    });
    // The slow clients keep sending during the stop, so a server that waits for them to finish
    // would not end within the wait.
    const int status = server.StopWithin(kAnswerWait);
    stopped = true;
    trickle.join();
    EXPECT_EQ(status, 0) << "-1: still running with slow clients";
    // Once the server has ended, every connection, slow or idle, must already be closed.
    for (auto& connection : slow)
        EXPECT_TRUE(connection->EndsWithin(0ms));
    EXPECT_TRUE(idle.EndsWithin(0ms));
}

} // namespace
