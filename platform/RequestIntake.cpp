#include "RequestIntake.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <fcntl.h>
#include <sys/file.h>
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

RequestIntake::~RequestIntake() {
    close();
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
    // The server puts its socket in place by renaming it over whatever is there, the socket of a
    // living instance included; the lock decides who may. Close-on-exec: the folder opener started
    // later must not keep it after this instance has gone.
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        qCWarning(lcIntake) << "another instance listens on" << path;
        releaseInstanceLock();
        return false;
    }
    // Nobody holds the lock, so a socket file there was left by an instance that died.
    QLocalServer::removeServer(path);
    if (m_server.listen(path))
        return true;
    qCWarning(lcIntake) << "cannot listen on" << path << m_server.errorString();
    releaseInstanceLock();
    return false;
}

void RequestIntake::close() {
    // The socket file goes before the lock: the next instance finds the place free.
    m_server.close();
    releaseInstanceLock();
}

void RequestIntake::releaseInstanceLock() {
    if (m_lockFd < 0)
        return;
    ::close(m_lockFd);
    m_lockFd = -1;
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
    // Received is said before the request runs: it may open windows that wait for the user. A
    // launch that has stopped waiting for the answer runs the request itself, so it is not run
    // here a second time.
    socket->putChar(kReceived);
    if (!socket->flush() || socket->state() != QLocalSocket::ConnectedState) {
        qCWarning(lcIntake) << "a launch stopped waiting for its answer; its request is left to it";
        socket->abort();
        return;
    }
    socket->disconnectFromServer();
    // The request runs after this connection's handling, which it might otherwise outlast.
    QMetaObject::invokeMethod(
        this, [this, urls] { emit requestsArrived(urls); }, Qt::QueuedConnection);
}

} // namespace platform
