#include "NetworkManager.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <atomic>

#include "KHmacMd5.h"
#include "KServiceSettings.h"
#include "OCUtil.h"

namespace {

Q_LOGGING_CATEGORY(lcNetwork, "qorvex.service.network")

// The code of a request that cannot be made: the one the callers know for a missing address.
constexpr int kNoSigningKey = 1001;

// The process's network thread and its one QNetworkAccessManager, stopped at exit.
class NetworkThread {
public:
    static NetworkThread& instance() {
        static NetworkThread thread;
        return thread;
    }

    ~NetworkThread() {
        m_thread.quit();
        m_thread.wait();
    }

    // Runs the work on the network thread, with its manager.
    void run(std::function<void(QNetworkAccessManager&)> work) {
        QMetaObject::invokeMethod(
            m_pManager, [manager = m_pManager, work = std::move(work)] { work(*manager); },
            Qt::QueuedConnection);
    }

private:
    NetworkThread() : m_pManager(new QNetworkAccessManager) {
        m_thread.setObjectName(QStringLiteral("qorvex-network"));
        // Qt's default transfer time-out: a request ends even when the peer never answers.
        m_pManager->setTransferTimeout();
        m_pManager->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_pManager, &QObject::deleteLater);
        m_thread.start();
    }

    QThread m_thread;
    QNetworkAccessManager* m_pManager;
};

// The signing key, or "" (said once in the log, without the key) when it is not set.
QString signingKey() {
    static std::atomic<bool> warned{false};
    KServiceSettings settings;
    settings.Load();
    const QString key = QString::fromStdString(settings.Value(KHmacMd5::kKeySetting));
    if (key.isEmpty() && !warned.exchange(true))
        qCWarning(lcNetwork) << KHmacMd5::kKeySetting << "is not set: no account requests";
    return key;
}

void finish(QNetworkReply* reply, const NetworkManager::Completion& completion) {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        completion(std::nullopt, std::nullopt,
                   QorError(static_cast<int>(reply->error()), reply->errorString()));
        return;
    }
    NetworkManager::Response response;
    response.statusCode = status.toInt();
    response.headers = reply->rawHeaderPairs();
    completion(reply->readAll(), response, std::nullopt);
}

} // namespace

void NetworkManager::sendPOSTRequestWithURL(const QString& url,
                                            const std::optional<QJsonObject>& parameters,
                                            Completion completion) {
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader(kProductHeader, kProductId);
    request.setRawHeader("Accept", "application/json");
    QByteArray body;
    if (parameters) {
        const QString key = signingKey();
        if (key.isEmpty()) {
            NetworkThread::instance().run([completion = std::move(completion)](auto&) {
                completion(std::nullopt, std::nullopt,
                           OCUtil::errorWithCode(kNoSigningKey, tr("服务器异常")));
            });
            return;
        }
        body = QJsonDocument(*parameters).toJson(QJsonDocument::Compact);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader(kSignatureHeader, Hmac_md5(body, key).toLatin1());
    } else {
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    }
    NetworkThread::instance().run(
        [request, body, completion = std::move(completion)](QNetworkAccessManager& manager) {
            // A custom verb: for a plain POST Qt adds a form Content-Type of its own when there is
            // none, and a request without parameters must carry none.
            QNetworkReply* reply = manager.sendCustomRequest(request, "POST", body);
            QObject::connect(reply, &QNetworkReply::finished, reply,
                             [reply, completion] { finish(reply, completion); });
        });
}

QString NetworkManager::Hmac_md5(const QByteArray& data, const QString& key) {
    return QString::fromLatin1(
        KHmacMd5::Hex(key.toStdString(), data.constData(), static_cast<size_t>(data.size())));
}
