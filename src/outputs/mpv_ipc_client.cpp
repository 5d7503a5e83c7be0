/*
 * Talks to mpv over a local socket in JSON lines without waiting for it. Commands and queries both
 * pass through send, which writes at once when connected or queues the line and starts connecting.
 * Queries carry a request id, under which readAnswers finds the waiting reply; a failed connection
 * or a disconnect answers the waiting replies with an undefined value.
 */
#include "mpv_ipc_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

namespace kadrel {

namespace {

constexpr qsizetype maxAnswerBytes = 64 * 1024; // one line of mpv's answers
constexpr int maxPendingCommands = 16;

} // namespace

MpvIpcClient::MpvIpcClient(QString socketPath, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath)), m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::connected, this, [this] {
        // The queue is emptied before connected() is emitted, so commands sent by a listener go
        // out after the older ones.
        const QList<QByteArray> pending = std::exchange(m_pending, {});
        for (const QByteArray &line : pending)
            m_socket->write(line);
        emit connected();
    });
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        // This covers failed attempts; on a live connection the replies are left to the
        // disconnected handler.
        if (m_socket->state() != QLocalSocket::ConnectedState) {
            m_pending.clear();
            // Swapping the table out first lets a reply start a new query without disturbing this
            // loop.
            for (auto &reply : std::exchange(m_replies, {}))
                reply(QJsonValue(QJsonValue::Undefined));
            emit unreachable();
        }
    });
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        m_buffer.clear();
        for (auto &reply : std::exchange(m_replies, {}))
            reply(QJsonValue(QJsonValue::Undefined));
    });
    connect(m_socket, &QLocalSocket::readyRead, this, [this] { readAnswers(); });
}

bool MpvIpcClient::isConnected() const
{
    return m_socket->state() == QLocalSocket::ConnectedState;
}

void MpvIpcClient::reach()
{
    // While an attempt is under way, further calls join it instead of starting another.
    if (m_socket->state() == QLocalSocket::UnconnectedState)
        m_socket->connectToServer(m_path);
}

void MpvIpcClient::command(const QJsonArray &arguments)
{
    send(arguments, 0);
}

void MpvIpcClient::query(const QString &property, std::function<void(const QJsonValue &)> reply)
{
    // Ids start at 1 because send takes 0 to mean that no answer is wanted.
    const qint64 id = m_nextRequest++;
    m_replies.insert(id, std::move(reply));
    send(QJsonArray{QStringLiteral("get_property"), property}, id);
}

void MpvIpcClient::send(const QJsonArray &arguments, qint64 requestId)
{
    QJsonObject request{{QStringLiteral("command"), arguments}};
    if (requestId)
        request.insert(QStringLiteral("request_id"), requestId);
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    if (isConnected()) {
        m_socket->write(line);
        return;
    }
    // A seventeenth line waiting for the connection is dropped; the first sixteen keep their
    // order.
    if (m_pending.size() < maxPendingCommands)
        m_pending.append(line);
    reach();
}

void MpvIpcClient::readAnswers()
{
    m_buffer += m_socket->readAll();
    qsizetype end;
    // One read may bring several lines or part of one; an unfinished line stays in the buffer for
    // the next read.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        const qint64 id = answer.value(QStringLiteral("request_id")).toInteger();
        // Lines without an id, such as mpv's events, read as 0 and are skipped.
        if (!id || !m_replies.contains(id))
            continue;
        // Taken out before the call, so each reply runs at most once.
        const auto reply = m_replies.take(id);
        const bool ok = answer.value(QStringLiteral("error")).toString() == QLatin1String("success");
        reply(ok ? answer.value(QStringLiteral("data")) : QJsonValue(QJsonValue::Undefined));
    }
    // Only an unfinished line is left here, so this bounds what a peer that sends no newline can
    // pile up.
    if (m_buffer.size() > maxAnswerBytes)
        m_buffer.clear();
}

} // namespace kadrel
