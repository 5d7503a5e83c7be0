/*
 * Passes one-line requests and answers between processes of one user over a local socket. A client
 * finds the private folder, connects, checks who serves the socket and waits for one line. On the
 * server side listen() comes first; accept() then puts each connection in a list with an idle
 * timer, answer() serves its lines through a verb's action or the handler, and drop() takes it out
 * again. That list is the shared state: a socket missing from it is finished with. A repeating
 * timer opens the listening socket again when it fails or its file vanishes.
 */
#include "instance_channel.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(channelLog, "kadrel.instance")

// Fit for the socket: a real directory (not a symlink) of this user that
// nobody else may enter.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    // The mask takes in the setuid, setgid and sticky bits, so 01700 is refused just as 0750 is.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// Creates the folder 0700 when it is missing; whatever stood there before is
// judged as it is, never chmod-ed into shape.
bool makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0)
        ::chmod(native.constData(), 0700); // a restrictive umask may have taken the owner's bits
    return isPrivateFolder(path);
}

// Where a fresh private folder is noted when the usual one is taken: in the
// user's own cache folder, which other users cannot write.
QString pointerPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/kadrel/runtime-folder");
}

// Gives the noted path unchecked, or an empty one when the file cannot be opened; the caller must
// put it through isPrivateFolder(), which refuses an empty path too.
QString pointedFolder()
{
    QFile pointer(pointerPath());
    if (!pointer.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(pointer.read(4096).trimmed());
}

// $XDG_RUNTIME_DIR/kadrel; without $XDG_RUNTIME_DIR, "kadrel-UID" in the
// temporary folder, unless another user holds that name or it is not private:
// then a fresh "kadrel-UID-XXXXXX" noted in the pointer file, which every
// later start and every client finds first.
QString runtimeFolder(QString *refusal)
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A private $XDG_RUNTIME_DIR settles the place: if "kadrel" inside it is unfit, the call is
    // refused and the temporary folder is not tried. A variable that is unset or names an unfit
    // folder goes on to the steps below.
    if (isPrivateFolder(xdg)) {
        const QString folder = xdg + QStringLiteral("/kadrel");
        if (makePrivateFolder(folder))
            return folder;
        *refusal = QStringLiteral("%1 is not a private folder of this user").arg(folder);
        return {};
    }
    // The note comes before the usual name: should that name become free later, a new start still
    // meets the copy listening in the noted folder.
    if (const QString noted = pointedFolder(); isPrivateFolder(noted))
        return noted;
    const QString usual = QDir::tempPath() + QStringLiteral("/kadrel-%1").arg(::geteuid());
    if (makePrivateFolder(usual))
        return usual;
    // mkdtemp() replaces the X's in place and makes the folder 0700, so this array holds the real
    // path afterwards.
    QByteArray pattern = QFile::encodeName(usual + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *refusal = QStringLiteral("%1 is not a private folder of this user, and no other can be made").arg(usual);
        return {};
    }
    const QString fresh = QFile::decodeName(pattern);
    QDir().mkpath(QFileInfo(pointerPath()).absolutePath());
    // A folder without a note could not be found by other starts or clients, so it is removed
    // again when the note cannot be written.
    try {
        textfile::writeBytes(pointerPath(), pattern + '\n', textfile::FileWriter::Access::OwnerOnly);
    } catch (const Error &) {
        ::rmdir(pattern.constData());
        *refusal = QStringLiteral("%1 is not a private folder of this user, and %2 cannot be written")
                       .arg(usual, pointerPath());
        return {};
    }
    qCWarning(channelLog).noquote() << usual << "is not a private folder of this user; using" << fresh;
    return fresh;
}

// A connection's idle timer goes with its socket, so it is never destroyed
// from inside its own callback.
class TimerHolder : public QObject {
public:
    TimerHolder(std::unique_ptr<Timer> timer, QObject *socket) : QObject(socket), m_timer(std::move(timer)) {}
    Timer &timer() { return *m_timer; }

private:
    std::unique_ptr<Timer> m_timer;
};

// Neither end believes a peer of another user.
bool peerIsSameUser(const QLocalSocket &socket)
{
    // The kernel supplies these credentials, not the peer's own messages. A failed call counts as
    // another user.
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace

// The name becomes part of a file name, so one with a slash, which could lead out of the private
// folder, gives way to the default. "a/b" becomes "kadrel7" even when $KADREL_INSTANCE is set, as
// the variable is read only for an empty name.
QString InstanceChannel::instanceName(const QString &name)
{
    QString base = name;
    if (base.isEmpty())
        base = qEnvironmentVariable("KADREL_INSTANCE");
    if (base.isEmpty() || base.contains(u'/'))
        base = QLatin1String(defaultName);
    return base;
}

QString InstanceChannel::socketPath(const QString &name, QString *refusal)
{
    const QString folder = privateFolder(refusal);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + instanceName(name) + QStringLiteral(".sock");
}

QString InstanceChannel::privateFolder(QString *refusal)
{
    // runtimeFolder() writes through its pointer unchecked, so it gets a local string; on success
    // the caller's refusal is cleared.
    QString why;
    const QString folder = runtimeFolder(&why);
    if (refusal)
        *refusal = why;
    return folder;
}

// The timeout starts anew for the connection and for each wait for data, so the whole call can
// last longer than timeoutMs. Every failure gives the same nullopt.
std::optional<QString> InstanceChannel::request(const QString &line, int timeoutMs, const QString &name)
{
    const QString path = socketPath(name);
    if (path.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    // Checked before the write, so that another user's listener never gets the request.
    if (!peerIsSameUser(socket)) {
        qCWarning(channelLog).noquote() << path << "is served by another user; not talking to it";
        return std::nullopt;
    }
    socket.write(line.toUtf8() + '\n');
    socket.flush();
    QByteArray answer;
    // Reading stops at one byte over the limit, 1048577, and an answer with no line end by then is
    // dropped whole.
    while (!answer.contains('\n') && answer.size() <= maxAnswerBytes) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.read(maxAnswerBytes + 1 - answer.size());
    }
    const qsizetype end = answer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    return QString::fromUtf8(answer.left(end));
}

InstanceChannel::InstanceChannel(Clock &clock, const QString &name, QObject *parent)
    : QObject(parent), m_clock(clock), m_name(name), m_server(new QLocalServer(this)),
      m_relisten(clock.createTimer(QStringLiteral("InstanceRelisten")))
{
    // Has to be set before listen(), which creates the socket file with these rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    // Qt closes a listening socket for good when an accept fails (no
    // descriptors left, for one): it is opened again.
    m_relisten->setCallback([this] { relistenIfClosed(); });
}

InstanceChannel::~InstanceChannel()
{
    m_relisten->stop();
    // Each drop() removes the front entry, so the loop ends, and it cuts the socket's signals
    // before the members they use are destroyed.
    while (!m_connections.empty())
        drop(m_connections.front().socket);
    m_server->close();
}

bool InstanceChannel::isListening() const
{
    return m_server->isListening();
}

InstanceChannel::Listen InstanceChannel::listen()
{
    // Worked out on each call, since relistenIfClosed() comes here too and the folder may have
    // changed.
    m_path = socketPath(m_name, &m_refusal);
    if (m_path.isEmpty())
        return Listen::Refused;
    if (!m_server->listen(m_path)) {
        if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
            m_refusal = m_server->errorString();
            return Listen::Refused;
        }
        // A copy of this user answers: it runs. Nobody answers: a stale socket
        // of a copy that died; clear it.
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500) && peerIsSameUser(probe))
            return Listen::AnotherCopy;
        probe.abort();
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            m_refusal = m_server->errorString();
            return Listen::Refused;
        }
    }
    // Started only on success: a first listen() that is refused leaves no retry running.
    m_relisten->setSingleShot(false);
    m_relisten->start(relistenMs);
    return Listen::Started;
}

void InstanceChannel::relistenIfClosed()
{
    if (m_server->isListening()) {
        if (QFileInfo::exists(m_path))
            return;
        // Someone cleaned the socket away (a cleaner of the temporary folder):
        // nobody could reach this copy, and a second one would start beside it.
        m_server->close();
        qCWarning(channelLog).noquote() << m_path << "was removed; listening again";
    } else {
        qCWarning(channelLog).noquote() << "the instance socket failed (" << m_server->errorString()
                                        << "); listening again";
    }
    switch (listen()) {
    case Listen::Started:
        break;
    // The other copy now serves the requests, so this one stops trying.
    case Listen::AnotherCopy:
        m_relisten->stop();
        qCWarning(channelLog).noquote() << "another copy took the instance socket meanwhile";
        break;
    // The timer is left running, so the next try follows after relistenMs.
    case Listen::Refused:
        qCWarning(channelLog).noquote() << "the instance socket cannot be opened again:" << m_refusal;
        break;
    }
}

void InstanceChannel::accept(QLocalSocket *socket)
{
    if (!peerIsSameUser(*socket)) {
        qCWarning(channelLog) << "a peer of another user; closing it";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Dropping the front before adding keeps the list at 32 at most.
    if (int(m_connections.size()) >= maxConnections)
        drop(m_connections.front().socket);
    // Bounds the memory a peer can fill, and lets answer() recognise an overlong line by a full
    // buffer.
    socket->setReadBufferSize(maxRequestBytes);
    Timer &idle = (new TimerHolder(m_clock.createTimer(QStringLiteral("InstanceIdle")), socket))->timer();
    idle.setSingleShot(true);
    idle.setCallback([this, socket] { drop(socket); });
    idle.start(idleCloseMs);
    // Must come before answer() can run, which ignores a socket that is not in the list.
    m_connections.push_back({socket, &idle});
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
    // Bytes that arrived before readyRead was connected may bring no further signal, so they are
    // handled now.
    if (socket->bytesAvailable() > 0)
        answer(socket);
}

namespace {

struct VerbRow {
    InstanceChannel::Verb verb;
    const char *line;
};

// Read both ways, by verbLine() for the client and answerFor() for the server, so the two ends
// agree. A new verb needs a row here and a larger m_verbActions, whose at() throws on an index
// past its end.
constexpr VerbRow verbRows[] = {
    {InstanceChannel::Verb::Ping, "ping"},
    {InstanceChannel::Verb::Show, "show"},
    {InstanceChannel::Verb::Close, "close"},
};

QString verbLine(InstanceChannel::Verb verb)
{
    for (const VerbRow &row : verbRows)
        if (row.verb == verb)
            return QString::fromLatin1(row.line);
    return {};
}

} // namespace

std::optional<QString> InstanceChannel::request(Verb verb, int timeoutMs)
{
    return request(verbLine(verb), timeoutMs);
}

void InstanceChannel::setVerbAction(Verb verb, std::function<void()> action)
{
    m_verbActions.at(std::size_t(verb)) = std::move(action);
}

// Only the exact line is a verb: "show" runs the action, "show x" goes to the handler. The action
// has finished before its "ok" is sent.
QString InstanceChannel::answerFor(const QString &line)
{
    for (const VerbRow &row : verbRows) {
        if (line != QLatin1String(row.line))
            continue;
        if (const std::function<void()> &action = m_verbActions.at(std::size_t(row.verb)))
            action();
        return QStringLiteral("ok");
    }
    return m_handler ? m_handler(line) : QStringLiteral("error no handler");
}

void InstanceChannel::answer(QLocalSocket *socket)
{
    // Looked up afresh each time, because a drop() in between erases the entry and would leave a
    // kept iterator dangling.
    const auto connection = [this, socket] {
        return std::find_if(m_connections.begin(), m_connections.end(),
                            [socket](const Connection &c) { return c.socket == socket; });
    };
    if (connection() == m_connections.end())
        return;
    // One signal can bring several lines: "ping" and "show" together get two answers, in order.
    while (socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine(maxRequestBytes)).trimmed();
        const QString reply = answerFor(line);
        socket->write(reply.toUtf8() + '\n');
        socket->flush();
        // Writing finds out when the peer has gone; it is dropped by then.
        const auto found = connection();
        if (found == m_connections.end())
            return;
        if (socket->bytesToWrite() > maxUnsentAnswerBytes) {
            qCWarning(channelLog) << "a peer does not read its answers; closing it";
            drop(socket);
            return;
        }
        // Only an answered line restarts the idle time, so a peer that trickles bytes without a
        // line end is still closed.
        found->idle->start(idleCloseMs);
    }
    // No whole line is left after the loop, so a full buffer holds one that can never be
    // completed.
    if (socket->bytesAvailable() >= maxRequestBytes) {
        qCWarning(channelLog) << "a request line longer than" << maxRequestBytes << "bytes; closing the peer";
        drop(socket);
    }
}

void InstanceChannel::drop(QLocalSocket *socket)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [socket](const Connection &c) { return c.socket == socket; });
    if (found == m_connections.end())
        return; // already dropped
    found->idle->stop();
    m_connections.erase(found);
    // abort() can emit disconnected, which would call drop() again, so the signals are cut first.
    socket->disconnect(this);
    socket->abort();
    // Callers such as answer() may still hold the pointer, so deletion waits for the event loop.
    socket->deleteLater();
}

} // namespace kadrel
