// Which certificates an HTTPS request to our services trusts: the system's authorities, plus
// those of the file named by QORVEX_CA_FILE for a service with a private certificate. Peer and
// host-name verification stay as Qt has them for a client: on.
#pragma once

#include <QNetworkRequest>

class KServiceTrust {
public:
    static constexpr const char* kCaFileSetting = "QORVEX_CA_FILE";

    KServiceTrust() = delete;

    // The request as it is sent: unchanged for plain HTTP or without the setting.
    static QNetworkRequest Secured(const QNetworkRequest& request);
};
