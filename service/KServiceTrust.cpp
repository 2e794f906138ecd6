#include "KServiceTrust.h"

#include <QLoggingCategory>
#include <QSslConfiguration>

#include "KServiceSettings.h"

namespace {
Q_LOGGING_CATEGORY(lcTrust, "qorvex.service.trust")
} // namespace

QNetworkRequest KServiceTrust::Secured(const QNetworkRequest& request) {
    if (request.url().scheme() != QLatin1String("https"))
        return request;
    // Read at every request, as the addresses are: a changed file takes effect without a restart.
    KServiceSettings settings;
    settings.Load();
    const QString caFile = QString::fromStdString(settings.Value(kCaFileSetting));
    if (caFile.isEmpty())
        return request;
    QSslConfiguration configuration = request.sslConfiguration();
    // A file that cannot be read adds nothing: the request then trusts only the system's
    // authorities and fails on a private certificate, as it should.
    if (!configuration.addCaCertificates(caFile))
        qCWarning(lcTrust) << kCaFileSetting << "names no readable PEM certificate:" << caFile;
    QNetworkRequest secured(request);
    secured.setSslConfiguration(configuration);
    return secured;
}
