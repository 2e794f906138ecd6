// HTTP requests that nobody waits for. One QNetworkAccessManager lives on the process's network
// thread: requests start there and their completion handlers run there, so a caller on any
// thread hands a request over and returns at once.
//
// The thread starts with the first request and stops when the application object is destroyed;
// requests still running then are abandoned. A request made without an application object, or
// after it is gone, completes at once with an error on the caller's thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <functional>

class AsyncRequest {
public:
    struct Outcome {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        // Empty without an error.
        QString errorText;
        // 0 when no HTTP answer came.
        int status = 0;
        // The answer, whatever its status.
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;
    };
    // Called once per request, on the network thread, unless the request was abandoned.
    using Completion = std::function<void(const Outcome&)>;

    // A request without "Content-Type" goes without one (Qt would label it a form).
    static void post(const QNetworkRequest& request, const QByteArray& body, Completion done);
};
