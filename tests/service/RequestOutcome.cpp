/*
 * Each factory method returns a CRequest handler that holds a shared_ptr to this outcome, keeping
 * it alive while the request is open even if the test drops its own reference. Every handler goes
 * through finish, which stores the value, flags and thread and counts the call under the mutex,
 * then wakes any wait.
 */
#include "RequestOutcome.h"

#include <QCoreApplication>

void RequestOutcome::finish(bool success, const std::function<void()>& keep) {
    std::lock_guard<std::mutex> lock(m_mutex);
    keep();
    succeeded = success;
    // failed is set only when the failure handler got an error object. A failure with nullopt
    // leaves both succeeded and failed false, but calls still counts it.
    failed = !success && error.has_value();
    // Compares against the thread of the QCoreApplication instance, so an application object must
    // exist before any handler runs.
    onNetworkThread = QThread::currentThread() != QCoreApplication::instance()->thread();
    ++calls;
    m_done.notify_all();
}

CRequest::TokenSuccess RequestOutcome::token() {
    return [self = shared_from_this()](const QString& value) {
        self->finish(true, [&] { self->tokenValue = value; });
    };
}

CRequest::Success RequestOutcome::done() {
    return [self = shared_from_this()] { self->finish(true, [] {}); };
}

CRequest::ObjectSuccess RequestOutcome::object() {
    return [self = shared_from_this()](const QJsonObject& value) {
        self->finish(true, [&] { self->objectValue = value; });
    };
}

CRequest::UserSuccess RequestOutcome::user() {
    return [self = shared_from_this()](const QVariantMap& value) {
        self->finish(true, [&] { self->userValue = value; });
    };
}

CRequest::BindSuccess RequestOutcome::bind() {
    return [self = shared_from_this()](const QJsonValue& value) {
        self->finish(true, [&] { self->bindValue = value; });
    };
}

CRequest::Failure RequestOutcome::failure() {
    return [self = shared_from_this()](const std::optional<QorError>& value) {
        self->finish(false, [&] { self->error = value; });
    };
}

bool RequestOutcome::wait(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, limit, [this] { return calls > 0; });
}
