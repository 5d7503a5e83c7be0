#pragma once

// The external mpv program's JSON IPC socket, never blocking the UI thread:
// commands are written when the socket is connected and dropped when the
// player does not answer (as messages to a player that is not running are
// lost). Answers are read and only kept for the last request id, so a peer
// cannot grow our memory.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;

namespace kadrel {

class MpvIpcClient : public QObject {
    Q_OBJECT
public:
    explicit MpvIpcClient(QString socketPath, QObject *parent = nullptr);

    const QString &socketPath() const { return m_path; }
    // The player answers on its socket.
    bool isConnected() const;
    // Starts connecting when not connected; the answer arrives as connected() or not at all.
    void reach();
    // Sends now when connected; otherwise tries to reach the player and sends on connection,
    // or drops the command when nobody answers.
    void command(const QJsonArray &arguments);
    // get_property; reply gets the value, or an undefined value on error or no answer.
    void query(const QString &property, std::function<void(const QJsonValue &)> reply);

signals:
    void connected();
    void unreachable(); // a connection attempt found nobody listening

private:
    void send(const QJsonArray &arguments, qint64 requestId);
    void readAnswers();

    QString m_path;
    QLocalSocket *m_socket;
    QList<QByteArray> m_pending;
    QHash<qint64, std::function<void(const QJsonValue &)>> m_replies;
    QByteArray m_buffer;
    qint64 m_nextRequest = 1;
};

} // namespace kadrel
