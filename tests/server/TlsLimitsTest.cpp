// qorvex-server with --tls-cert and --tls-key: HTTPS only, and every bound of the plain server
// still holding once the bytes come through TLS, the handshake itself included.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "KHmacMd5.h"
#include "KJsonValue.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestCertificates.h"
#include "TlsConnection.h"

namespace {

using namespace std::chrono_literals;

// Passed unchanged as the first argument of every server start in this file.
constexpr const char* kMask = "0x5A";
// This is far longer than the deadlines StartServer sets, so a wait on it ends early when the
// server reacts. Only a server that never reacts runs it out.
constexpr auto kAnswerWait = 30s;

// Takes the first list by value, so a braced literal can be passed, and appends the second list to
// it: With({"a"}, {"b", "c"}) gives {"a", "b", "c"}.
std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

class TlsLimitsTest : public ::testing::Test {
protected:
    // Both variables are overwritten before any server is started. A fatal failure here skips the
    // test body, so no test runs without its certificates.
    void SetUp() override {
        setenv(KHmacMd5::kKeySetting, "k3Y!of-the-account*tests_0123456", 1);
        setenv("QORVEX_EXCHANGE_KEY", "0123456789abcdef", 1);
        ASSERT_TRUE(m_certificates.IsMade()) << "the openssl program could not make them";
    }

    // The header and body deadlines of 1 are what the slow-client cases race against. The trickles
    // below can run for up to 20 s, well past them.
    bool StartServer(ServerProcess& server) {
        return server.Start(kMask,
                            With({"--svrid", "--header-deadline", "1", "--body-deadline", "1"},
                                 m_certificates.ServerArguments()));
    }

    TestCertificates m_certificates;
};

TEST_F(TlsLimitsTest, ServesHttpsAndNothingElse) {
    ServerProcess server;
    ASSERT_TRUE(StartServer(server)) << "exit status " << server.ExitStatus();
    TlsConnection secure(server.Port(), m_certificates.Authority());
    ASSERT_TRUE(secure.IsOpen());
    ASSERT_TRUE(secure.Send("GET /nowhere HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    EXPECT_EQ(secure.ReadStatus(kAnswerWait), 404);
    ASSERT_TRUE(secure.Send("GET /still-nowhere HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    EXPECT_EQ(secure.ReadStatus(kAnswerWait), 404) << "the connection serves a next request";

    // The same port, after it has served TLS twice, must give a plain HTTP request no status at
    // all.
    RawConnection plain(server.Port());
    ASSERT_TRUE(plain.Send("GET /nowhere HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    EXPECT_EQ(plain.ReadStatus(kAnswerWait), -1);
    EXPECT_EQ(server.Stop(), 0);
}

// A handshake that never completes holds a connection only until the header deadline, however
// steadily its bytes arrive.
TEST_F(TlsLimitsTest, ASlowHandshakeIsClosedAtTheHeaderDeadline) {
    ServerProcess server;
    ASSERT_TRUE(StartServer(server)) << "exit status " << server.ExitStatus();
    RawConnection connection(server.Port());
    // A TLS record header announcing a 512-byte handshake message, then the message's bytes
    // one by one.
    ASSERT_TRUE(connection.Send(std::string("\x16\x03\x01\x02\x00", 5)));
    // Each step waits up to 200 ms for the server to answer or close before sending one more byte,
    // so 100 steps bound the trickle at 20 s. The loop stops early when the server reacts or a
    // send fails.
    int sent = 0;
    while (sent < 100 && !connection.Readable(200ms) && connection.Send(std::string(1, '\x01')))
        ++sent;
    EXPECT_LT(sent, 100) << "the server was still waiting after 20 s of trickle";
    // Readable is also true when data arrives, so this confirms that the server ended the
    // connection.
    EXPECT_TRUE(connection.EndsWithin(kAnswerWait));
    EXPECT_EQ(server.Stop(), 0);
}

// The connection caps hold for TLS clients too, and one turned away leaves the held one served.
TEST_F(TlsLimitsTest, ConnectionsBeyondTheCapAreClosed) {
    ServerProcess server;
    // Only the per-client cap of 1 is set here, without the deadlines StartServer adds, so no
    // deadline can close the held connection while the second one is tried.
    ASSERT_TRUE(server.Start(kMask, With({"--svrid", "--max-connections-per-client", "1"},
                                         m_certificates.ServerArguments())))
        << "exit status " << server.ExitStatus();
    TlsConnection held(server.Port(), m_certificates.Authority());
    ASSERT_TRUE(held.IsOpen());
    TlsConnection second(server.Port(), m_certificates.Authority());
    // Both connections come from the same address, so the second is over the cap. IsOpen is false
    // when its handshake or certificate check fails.
    EXPECT_FALSE(second.IsOpen());
    ASSERT_TRUE(held.Send("GET /nowhere HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    EXPECT_EQ(held.ReadStatus(kAnswerWait), 404);
    EXPECT_EQ(server.Stop(), 0);
}

// The three ways the log test's client fails a handshake: plain HTTP, a trickle past the header
// deadline, or closing without sending anything.
enum class Approach {
    kPlainHttp,
    kTrickledHandshake,
    kClosedBeforeHello,
};

// ending is the value the client's log line must carry under tls_handshake.
struct FailedHandshake {
    const char* name;
    Approach approach;
    const char* ending;
};

// gtest calls this overload to print a parameter, so a failure names the case instead of dumping
// the struct's bytes.
void PrintTo(const FailedHandshake& c, std::ostream* out) {
    *out << c.name;
}

// ASSERT_TRUE in this void helper returns only from the helper, so after a failed send the calling
// test goes on.
void Misbehave(RawConnection& connection, Approach approach) {
    switch (approach) {
    case Approach::kPlainHttp:
        ASSERT_TRUE(connection.Send("GET /plain-request HTTP/1.1\r\nHost: localhost\r\n\r\n"));
        break;
    case Approach::kTrickledHandshake: {
        ASSERT_TRUE(connection.Send(std::string("\x16\x03\x01\x02\x00", 5)));
        int sent = 0;
        while (sent < 100 && !connection.Readable(200ms) && connection.Send(std::string(1, '\x01')))
            ++sent;
        break;
    }
    // Returns without sending and without waiting, so the client side closes first, when the
    // caller's block ends.
    case Approach::kClosedBeforeHello:
        return;
    }
    // For the other two approaches, the server must end the connection before the next client
    // connects.
    EXPECT_TRUE(connection.EndsWithin(kAnswerWait));
}

class TlsHandshakeLogTest : public TlsLimitsTest,
                            public ::testing::WithParamInterface<FailedHandshake> {};

// A connection whose handshake fails never gets to a request, yet the operator sees it: one line
// with the client's address, no route, no status and nothing the client sent.
TEST_P(TlsHandshakeLogTest, LeavesOneLineOfItsOwn) {
    const FailedHandshake& c = GetParam();
    qorvex::test::TempDir data;
    ServerProcess server(data.Path().string());
    ASSERT_TRUE(StartServer(server)) << "exit status " << server.ExitStatus();
    {
        // Its own loopback source address lets its log line be told apart by the client field.
        RawConnection connection(server.Port(), "127.0.0.7");
        ASSERT_TRUE(connection.IsOpen());
        Misbehave(connection, c.approach);
    }
    // Accepted after the one above, so that one is served (and logged) before the server ends.
    TlsConnection after(server.Port(), m_certificates.Authority());
    ASSERT_TRUE(after.IsOpen());
    ASSERT_TRUE(after.Send("GET /after HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    EXPECT_EQ(after.ReadStatus(kAnswerWait), 404);
    EXPECT_EQ(server.Stop(), 0);

    // The log is read only after Stop has returned 0. Each line must parse as one JSON object.
    std::ifstream log(data.Path() / "access.log");
    std::vector<std::string> handshakes;
    std::vector<std::string> requests;
    for (std::string line; std::getline(log, line);) {
        KJsonValue entry;
        ASSERT_TRUE(KJsonValue::ParseObject(line.data(), line.size(), entry)) << line;
        EXPECT_EQ(line.find("plain-request"), std::string::npos) << line;
        const std::string client = entry.MemberText("client");
        // -1 when the entry has no status, which then fails the check for 0 on a handshake line.
        const int status =
            entry.Member("status") ? static_cast<int>(entry.Member("status")->Number()) : -1;
        // The misbehaving client's line has no route, status 0 and a duration, and its
        // tls_handshake value is collected.
        if (client == "127.0.0.7") {
            EXPECT_EQ(entry.MemberText("route"), "") << line;
            EXPECT_EQ(status, 0) << line;
            ASSERT_NE(entry.Member("ms"), nullptr) << line;
            handshakes.push_back(entry.MemberText("tls_handshake"));
        } else {
            // Every other line is a served request and must have no tls_handshake member.
            EXPECT_EQ(entry.Member("tls_handshake"), nullptr) << line;
            requests.push_back(entry.MemberText("route") + " " + std::to_string(status));
        }
    }
    // Exactly one handshake line, carrying the case's ending.
    EXPECT_EQ(handshakes, std::vector<std::string>{c.ending});
    EXPECT_EQ(requests, std::vector<std::string>{"/after 404"});
}

// Each case's name becomes the test name's suffix. Only the trickle must end as "timed out".
INSTANTIATE_TEST_SUITE_P(
    Clients, TlsHandshakeLogTest,
    ::testing::Values(FailedHandshake{"plain_http", Approach::kPlainHttp, "failed"},
                      FailedHandshake{"trickled", Approach::kTrickledHandshake, "timed out"},
                      FailedHandshake{"closed_before_hello", Approach::kClosedBeforeHello,
                                      "failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// head is sent first, then piece up to pieces times; status is the code the answer must carry.
struct Refused {
    const char* name;
    std::string head;
    std::string piece;
    size_t pieces;
    int status;
};

void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

class TlsRefusalTest : public TlsLimitsTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(TlsRefusalTest, IsAnsweredAsOverPlainHttp) {
    const Refused& c = GetParam();
    ServerProcess server;
    ASSERT_TRUE(StartServer(server)) << "exit status " << server.ExitStatus();
    TlsConnection connection(server.Port(), m_certificates.Authority());
    ASSERT_TRUE(connection.IsOpen());
    ASSERT_TRUE(connection.Send(c.head));
    // Byte by byte, a trickle; in pieces, as fast as the server takes them.
    const auto pause = c.piece.size() == 1 ? 200ms : 0ms;
    // Each step first checks, for up to pause, whether the server has answered or closed, so an
    // early refusal stops the sending. With zero pieces, nothing more is sent.
    for (size_t i = 0; i < c.pieces && !connection.Readable(pause) && connection.Send(c.piece);
         ++i) {
    }
    EXPECT_EQ(connection.ReadStatus(kAnswerWait), c.status);
    EXPECT_EQ(server.Stop(), 0);
}

// header_trickle sends 20 single bytes 200 ms apart, about 4 s without ending the headers.
// chunked_above_the_cap sends 8 chunks of 0x4000 = 16384 bytes, 131072 in all.
// declared_above_the_cap is judged on its Content-Length alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, TlsRefusalTest,
    ::testing::Values(
        Refused{"header_trickle", "POST /svrid HTTP/1.1\r\nX-Slow: ", "x", 20, 408},
        Refused{"chunked_above_the_cap",
                "POST /svrid HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n",
                "4000\r\n" + std::string(0x4000, 'z') + "\r\n", 8, 413},
        Refused{"declared_above_the_cap",
                "POST /svrid HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100000000\r\n\r\n", "",
                0, 413},
        Refused{"without_length", "POST /svrid HTTP/1.1\r\nHost: localhost\r\n\r\n",
                std::string(200, 'b'), 1, 411}),
    [](const auto& info) { return std::string(info.param.name); });

// keyOfOtherAuthority passes the authority's key together with the server's certificate.
struct BadSetup {
    const char* name;
    bool withCertificate;
    bool withKey;
    bool keyOfOtherAuthority;
    int exitStatus;
};

void PrintTo(const BadSetup& c, std::ostream* out) {
    *out << c.name;
}

class TlsSetupTest : public TlsLimitsTest, public ::testing::WithParamInterface<BadSetup> {};

TEST_P(TlsSetupTest, IsRefusedAtStart) {
    const BadSetup& c = GetParam();
    qorvex::test::TempDir data;
    // The arguments are built by hand, not from ServerArguments, so a case can leave out the
    // certificate or the key. RunToEnd returns the exit status and fills output for the failure
    // message.
    std::vector<std::string> arguments = {"--svrid", "--listen", "127.0.0.1:0", "--data",
                                          data.Path().string()};
    if (c.withCertificate)
        arguments.insert(arguments.end(), {"--tls-cert", m_certificates.Certificate()});
    if (c.withKey)
        arguments.insert(arguments.end(),
                         {"--tls-key", c.keyOfOtherAuthority ? m_certificates.AuthorityKey()
                                                             : m_certificates.Key()});
    std::string output;
    EXPECT_EQ(ServerProcess::RunToEnd(arguments, output), c.exitStatus) << output;
}

// A certificate or a key alone must end with status 2, and a key that does not match the
// certificate must end with status 1.
INSTANTIATE_TEST_SUITE_P(Arguments, TlsSetupTest,
                         ::testing::Values(BadSetup{"certificate_alone", true, false, false, 2},
                                           BadSetup{"key_alone", false, true, false, 2},
                                           BadSetup{"key_of_another_certificate", true, true, true,
                                                    1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
