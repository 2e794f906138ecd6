// A failure handed to a failure handler: domain, integer code and a message for the user.
#pragma once

#include <QString>

class QorError {
public:
    QorError(int code, QString message) : m_code(code), m_message(std::move(message)) {}

    static QString errorDomain() { return QStringLiteral("QorvexDomain"); }

    QString domain() const { return errorDomain(); }
    int code() const { return m_code; }
    // Already localised.
    const QString& message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
