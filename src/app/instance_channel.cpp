#include "instance_channel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel {

namespace {

QString runtimeFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    QString folder;
    if (!xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists())
        folder = QString::fromLocal8Bit(xdg) + QStringLiteral("/kadrel");
    else
        folder = QStringLiteral("/tmp/kadrel-%1").arg(getuid());
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

// The peer must be this user: the folder's permissions keep others out, and
// the peer's credentials are checked as well.
bool peerIsSameUser(QLocalSocket *socket)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

} // namespace

QString InstanceChannel::socketPath(const QString &name)
{
    QString base = name;
    if (base.isEmpty())
        base = QString::fromLocal8Bit(qgetenv("KADREL_INSTANCE"));
    if (base.isEmpty() || base.contains(u'/'))
        base = QStringLiteral("kadrel7");
    return runtimeFolder() + QLatin1Char('/') + base + QStringLiteral(".sock");
}

std::optional<QString> InstanceChannel::request(const QString &line, int timeoutMs, const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(name));
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(line.toUtf8() + '\n');
    socket.flush();
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.readAll();
    }
    if (!answer.contains('\n'))
        return std::nullopt;
    return QString::fromUtf8(answer.left(answer.indexOf('\n')));
}

InstanceChannel::InstanceChannel(QObject *parent, const QString &name)
    : QObject(parent), m_server(new QLocalServer(this)), m_path(socketPath(name))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsSameUser(socket)) {
                socket->disconnectFromServer();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QString line = QString::fromUtf8(socket->readLine()).trimmed();
                    const QString answer = m_handler ? m_handler(line) : QStringLiteral("error no handler");
                    socket->write(answer.toUtf8() + '\n');
                    socket->flush();
                }
            });
        }
    });
}

InstanceChannel::~InstanceChannel()
{
    m_server->close();
}

bool InstanceChannel::listen()
{
    if (m_server->listen(m_path))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Someone answers: another copy runs. Nobody answers: a stale socket of a
    // copy that died; clear it.
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

} // namespace kadrel
