// Requests of the network thread: the answer or the transport error reaches the completion
// handler, which runs on the one network thread and never on the caller's.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AsyncRequest.h"
#include "FakeSvridServer.h"

namespace {

// The outcome, plus the thread the completion handler ran on.
struct Ended {
    AsyncRequest::Outcome outcome;
    QThread* thread = nullptr;
};

// The calling thread blocks on the future for up to 30 s. The result comes only from the handler
// setting the promise, which it does on another thread.
Ended PostAndWait(const QString& url, const QByteArray& body) {
    std::promise<Ended> ended;
    std::future<Ended> future = ended.get_future();
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    // The stand-in would otherwise hold its stop until the kept-alive connection times out.
    request.setRawHeader("Connection", "close");
    AsyncRequest::post(request, body, [&ended](const AsyncRequest::Outcome& outcome) {
        ended.set_value({outcome, QThread::currentThread()});
    });
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

TEST(AsyncRequestTest, OutcomesArriveOnTheNetworkThread) {
    FakeSvridServer server("answer");
    const Ended answered = PostAndWait(server.Url() + QStringLiteral("/svrid"), "body");
    EXPECT_EQ(answered.outcome.error, QNetworkReply::NoError);
    EXPECT_EQ(answered.outcome.errorText, QString());
    EXPECT_EQ(answered.outcome.status, 200);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(server.LastContentType(), "application/octet-stream");

    const Ended missing = PostAndWait(server.Url() + QStringLiteral("/elsewhere"), "body");
    EXPECT_EQ(missing.outcome.error, QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(missing.outcome.status, 404);

    const Ended refused =
        PostAndWait(QStringLiteral("http://127.0.0.1:%1/svrid").arg(ClosedPort()), "body");
    // A refused connection has no HTTP status, so status is 0, and the error text is not empty.
    EXPECT_EQ(refused.outcome.error, QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(refused.outcome.errorText.isEmpty());
    EXPECT_EQ(refused.outcome.status, 0);

    // Answers and transport errors alike arrive on one thread named qorvex-network, never on the
    // test's own thread.
    for (const Ended& ended : {answered, missing, refused}) {
        EXPECT_NE(ended.thread, QThread::currentThread());
        EXPECT_EQ(ended.thread, answered.thread) << "one network thread";
        EXPECT_EQ(ended.thread->objectName(), QStringLiteral("qorvex-network"));
    }
}

} // namespace
