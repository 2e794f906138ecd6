#include "RequestIntake.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcIntake, "qorvex.platform.intake")

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;
// A request is a handful of URLs; anything far larger is not one of ours.
constexpr qint64 kMaxRequestBytes = 1 << 20;
constexpr char kReceived = 'k';

// Only the user who runs this instance may hand it requests: the socket's folder is private, and
// the peer's credentials are checked as well.
bool isSameUser(const QLocalSocket* socket) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                     &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

} // namespace

RequestIntake::RequestIntake(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &RequestIntake::acceptConnection);
}

QString RequestIntake::socketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/qorvex.socket");
}

QStringList RequestIntake::urlsFromArguments(const QStringList& arguments) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QStringList urls;
    for (const QString& argument : arguments) {
        if (scheme.match(argument).hasMatch() && !QFileInfo::exists(argument))
            urls << argument;
        else
            urls << QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath())
                        .toString(QUrl::FullyEncoded);
    }
    return urls;
}

bool RequestIntake::handOff(const QStringList& urls) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectMs))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << urls;
    socket.write(request);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kReceived;
}

bool RequestIntake::listen() {
    const QString path = socketPath();
    if (m_server.listen(path))
        return true;
    // A socket file left by an instance that died answers nobody and may be replaced; one that
    // answers belongs to a running instance.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kConnectMs)) {
        qCWarning(lcIntake) << "another instance listens on" << path;
        return false;
    }
    QLocalServer::removeServer(path);
    if (m_server.listen(path))
        return true;
    qCWarning(lcIntake) << "cannot listen on" << path << m_server.errorString();
    return false;
}

void RequestIntake::close() {
    m_server.close();
}

void RequestIntake::acceptConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(socket)) {
            qCWarning(lcIntake) << "request from another user refused";
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void RequestIntake::readRequest(QLocalSocket* socket) {
    if (!m_server.isListening() || socket->bytesAvailable() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.startTransaction();
    QStringList urls;
    in >> urls;
    if (!in.commitTransaction())
        return;
    // Received is said before the request runs: it may open windows that wait for the user.
    socket->putChar(kReceived);
    socket->flush();
    socket->disconnectFromServer();
    // The request runs after this connection's handling, which it might otherwise outlast.
    QMetaObject::invokeMethod(
        this, [this, urls] { emit requestsArrived(urls); }, Qt::QueuedConnection);
}

} // namespace platform
