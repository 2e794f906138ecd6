// Requests reach the running application as launch arguments: the first instance of a user
// listens on a local socket in the user's private runtime folder, and a later launch hands its
// request over and exits.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalSocket;

namespace platform {

class RequestIntake : public QObject {
    Q_OBJECT

public:
    explicit RequestIntake(QObject* parent = nullptr);
    ~RequestIntake() override;

    // The socket in the user's runtime folder ($XDG_RUNTIME_DIR, else one Qt makes private).
    static QString socketPath();
    // A request as URL texts: arguments that name a URL scheme stay as written (hosts keep their
    // case), everything else is a path, made absolute against the working folder.
    static QStringList urlsFromArguments(const QStringList& arguments);
    // True when a running instance has received the request.
    static bool handOff(const QStringList& urls);

    // Becomes the instance later launches hand their requests to; false when that is impossible
    // (another instance is the one, or the socket cannot be made).
    bool listen();
    // Takes no request any more, not even one already on its way: a request taken now would never
    // run, while the launch that made it, left without an answer, runs it itself.
    void close();

signals:
    void requestsArrived(const QStringList& urls);

private:
    void acceptConnection();
    void readRequest(QLocalSocket* socket);
    void releaseInstanceLock();

    QLocalServer m_server;
    // Held by the one instance that listens; the system lets it go when that process dies.
    int m_lockFd = -1;
};

} // namespace platform
