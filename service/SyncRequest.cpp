/*
 * Runs one POST on a local network manager inside a nested event loop that either the reply's
 * finished signal or the single-shot timer quits. All three live on this stack frame; the reply is
 * declared after the manager, so it is destroyed first.
 */
#include "SyncRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

#include "KServiceTrust.h"

std::optional<QByteArray> SyncRequest::post(const QNetworkRequest& request, const QByteArray& body,
                                            std::chrono::milliseconds limit, QString& error) {
    QNetworkAccessManager manager;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const std::unique_ptr<QNetworkReply> reply(manager.post(KServiceTrust::Secured(request), body));
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(limit);
    // On the main thread the window stays drawn but takes no input while the exchange runs.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Still unfinished means the timer quit the loop; abort ends the transfer before the reply is
    // destroyed.
    if (!reply->isFinished()) {
        reply->abort();
        error = QStringLiteral("no answer within %1 ms").arg(limit.count());
        return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        return std::nullopt;
    }
    return reply->readAll();
}
