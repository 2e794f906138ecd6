#include "AsyncRequest.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QThread>

#include "KServiceTrust.h"

namespace {

struct NetworkThread {
    QMutex lock;
    QThread* thread = nullptr;
    // Lives on the thread; the manager is its child, made there on the first request.
    QObject* context = nullptr;
    // The application object is made once per process; once it is gone, so is the thread.
    bool stopped = false;
};

NetworkThread& network() {
    static NetworkThread state;
    return state;
}

// Runs while the application object is destroyed, before the global thread pool is waited for.
void stopNetworkThread() {
    QThread* thread = nullptr;
    QObject* context = nullptr;
    {
        QMutexLocker locker(&network().lock);
        thread = network().thread;
        context = network().context;
        network().thread = nullptr;
        network().context = nullptr;
        network().stopped = true;
    }
    if (!thread)
        return;
    // Queued behind every request already handed over, so those are all started first.
    QMetaObject::invokeMethod(
        context,
        [context] {
            delete context;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    thread->wait();
    delete thread;
}

// Called with the lock held; null when there is no thread and none may be started.
QObject* runningContext() {
    NetworkThread& state = network();
    if (state.context || state.stopped || !QCoreApplication::instance())
        return state.context;
    state.thread = new QThread;
    state.thread->setObjectName(QStringLiteral("qorvex-network"));
    state.context = new QObject;
    state.context->moveToThread(state.thread);
    state.thread->start();
    qAddPostRoutine(stopNetworkThread);
    return state.context;
}

void start(QObject* context, const QNetworkRequest& request, const QByteArray& body,
           const AsyncRequest::Completion& done) {
    auto* manager =
        context->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
    if (!manager)
        manager = new QNetworkAccessManager(context);
    // The verb spelt out: for post() Qt adds a form "Content-Type" to a request that has none.
    QNetworkReply* reply =
        manager->sendCustomRequest(KServiceTrust::Secured(request), "POST", body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        AsyncRequest::Outcome outcome;
        outcome.error = reply->error();
        if (outcome.error != QNetworkReply::NoError)
            outcome.errorText = reply->errorString();
        outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome.body = reply->readAll();
        outcome.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        done(outcome);
    });
}

} // namespace

void AsyncRequest::post(const QNetworkRequest& request, const QByteArray& body, Completion done) {
    {
        QMutexLocker locker(&network().lock);
        if (QObject* context = runningContext()) {
            QMetaObject::invokeMethod(
                context, [context, request, body, done] { start(context, request, body, done); },
                Qt::QueuedConnection);
            return;
        }
    }
    Outcome outcome;
    outcome.error = QNetworkReply::OperationCanceledError;
    outcome.errorText = QStringLiteral("no network thread: the application object is gone");
    done(outcome);
}
