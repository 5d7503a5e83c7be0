/*
 * Implements the test peers of the instance channel and the surroundings they run in. RawPeer
 * drives a non-blocking Unix socket directly, collecting what arrives whenever it is asked about
 * the connection. FallbackRuntimeEnvironment swaps environment variables for its lifetime and puts
 * them back, and OtherUserPeer runs a Python script under another user ID through setpriv.
 */
#include "channel_peers.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kadrel::test {

RawPeer::RawPeer(const QString &socketPath)
{
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    // The address starts zeroed and its last byte is never copied over, so the path stays
    // null-terminated whatever its length.
    std::memcpy(address.sun_path, native.constData(), std::min(size_t(native.size()), sizeof address.sun_path - 1));
    m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

RawPeer::~RawPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawPeer::write(const QByteArray &bytes)
{
    // Without MSG_NOSIGNAL, a write to a closed connection would raise SIGPIPE and end the test
    // process.
    const ssize_t n = ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    // A full send buffer (EAGAIN) still means an open connection. A partial write also counts as
    // success, and the rest is not sent later.
    return n >= 0 || errno == EAGAIN;
}

bool RawPeer::closedByServer()
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_received.append(buffer, n);
            continue;
        }
        // Reading goes on until nothing is left: 0 is an orderly close, EAGAIN an open connection
        // with no data waiting, and any other error counts as closed.
        return n == 0 || errno != EAGAIN;
    }
}

QByteArray RawPeer::received()
{
    // Called for its side effect of draining the socket into m_received; the answer is not needed
    // here.
    closedByServer();
    return m_received;
}

namespace {

void restore(const char *name, const QByteArray &value)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so both states are restored exactly.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

FallbackRuntimeEnvironment::FallbackRuntimeEnvironment()
    : m_savedTmp(qgetenv("TMPDIR")), m_savedCache(qgetenv("XDG_CACHE_HOME")), m_savedRuntime(qgetenv("XDG_RUNTIME_DIR"))
{
    ::chmod(QFile::encodeName(m_tmp.path()).constData(), 01777);
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    qunsetenv("XDG_RUNTIME_DIR");
}

FallbackRuntimeEnvironment::~FallbackRuntimeEnvironment()
{
    restore("TMPDIR", m_savedTmp);
    restore("XDG_CACHE_HOME", m_savedCache);
    restore("XDG_RUNTIME_DIR", m_savedRuntime);
}

void ProcessEnd::operator()(QProcess *process) const
{
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    delete process;
}

namespace {

PeerProcess startAsOtherUser(const QStringList &args)
{
    PeerProcess process(new QProcess);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString uid = QString::number(OtherUserPeer::uid);
    // Clearing the supplementary groups matters as much as the IDs: otherwise the child would keep
    // the access those groups give.
    process->start(
        QStringLiteral("setpriv"),
        QStringList{QStringLiteral("--reuid=") + uid, QStringLiteral("--regid=") + uid,
                    QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                    qEnvironmentVariable("KADREL_SOURCE_DIR") + QStringLiteral("/tests/support/other_user_peer.py")}
            + args);
    process->waitForStarted(30000);
    return process;
}

} // namespace

PeerProcess OtherUserPeer::serve(const QString &folder, const QString &name, const QString &heard)
{
    return startAsOtherUser({QStringLiteral("serve"), folder, name, heard});
}

PeerProcess OtherUserPeer::ask(const QString &socketPath, const QString &answer)
{
    return startAsOtherUser({QStringLiteral("ask"), socketPath, answer});
}

QString FallbackRuntimeEnvironment::usualFolder() const
{
    return m_tmp.path() + QStringLiteral("/kadrel-%1").arg(::geteuid());
}

} // namespace kadrel::test
