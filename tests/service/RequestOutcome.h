// What one account-service operation handed to its handlers, waited for from the test thread:
// the handlers run on the network thread.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "CRequest.h"

class RequestOutcome : public std::enable_shared_from_this<RequestOutcome> {
public:
    static std::shared_ptr<RequestOutcome> make() { return std::make_shared<RequestOutcome>(); }

    CRequest::TokenSuccess token();
    CRequest::Success done();
    CRequest::ObjectSuccess object();
    CRequest::UserSuccess user();
    CRequest::BindSuccess bind();
    CRequest::Failure failure();

    // False when no handler ran within the time. The fields below are read after it.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

    bool succeeded = false;
    // Whether the failure handler got an error object.
    bool failed = false;
    std::optional<QorError> error;
    QString tokenValue;
    QJsonObject objectValue;
    QVariantMap userValue;
    QJsonValue bindValue;
    bool onNetworkThread = false;
    int calls = 0;

private:
    void finish(bool success, const std::function<void()>& keep);

    std::mutex m_mutex;
    std::condition_variable m_done;
};
