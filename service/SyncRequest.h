// An HTTP POST that the calling thread waits for. It runs its own network manager and event loop
// on that thread, so it needs no other thread and works on any thread with a Qt event
// dispatcher; the wait ends with the answer, at once on a transport error, or at the time limit.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <chrono>
#include <optional>

class SyncRequest {
public:
    // The answer's body; none with the reason in error on a transport error, an HTTP error
    // status or the time limit.
    static std::optional<QByteArray> post(const QNetworkRequest& request, const QByteArray& body,
                                          std::chrono::milliseconds limit, QString& error);
};
