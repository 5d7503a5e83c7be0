#pragma once

// The single-instance channel: a per-user local socket in the user's runtime
// folder (owner-only). The running copy listens; a second start asks it to
// show its main window, "kill" asks it to close, and kadrelctl sends it
// remote-control commands. Every request is one line; the answer is one line.
// Both ends talk only to a peer of the same user.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace kadrel {

class Clock;
class Timer;

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The server's bounds: a peer that breaks one is disconnected.
    static constexpr qint64 maxRequestBytes = 8192;           // one request line, its line end included
    static constexpr qint64 maxUnsentAnswerBytes = 64 * 1024; // answers the peer does not read
    static constexpr qint64 maxAnswerBytes = 1024 * 1024;     // what a client takes as one answer line
    static constexpr int maxConnections = 32;                 // a newer peer closes the oldest one
    static constexpr qint64 idleCloseMs = 5000;               // a peer without a request for this long is closed
    static constexpr qint64 relistenMs = 1000;                // how soon a failed listening socket is reopened

    // name empty: $KADREL_INSTANCE, else "kadrel7" (independent copies, such
    // as test runs, choose their own name). The socket lives in
    // $XDG_RUNTIME_DIR/kadrel, else in a private folder of this user under the
    // temporary folder (see runtimeFolder). Empty when no private folder can
    // be had; refusal then says why.
    static QString socketPath(const QString &name = {}, QString *refusal = nullptr);
    // The name a copy goes by: name, else $KADREL_INSTANCE, else defaultName.
    static QString instanceName(const QString &name = {});
    static constexpr const char *defaultName = "kadrel7";
    // The private folder of this user that holds the program's sockets (the
    // external player's too); empty when none can be had, refusal says why.
    static QString privateFolder(QString *refusal = nullptr);

    // Client side: sends one line and waits for the answer. No running copy of
    // this user: nullopt. A stale socket file (no listener) is not a running copy.
    static std::optional<QString> request(const QString &line, int timeoutMs = 3000, const QString &name = {});

    // The program's own verbs, one row each in the channel's table: a start
    // asks "ping" whether a copy runs, a second start asks it to "show" its
    // main window, the start word "kill" asks it to "close". The running copy
    // runs the verb's action and answers "ok"; other lines go to the handler.
    enum class Verb { Ping, Show, Close };
    static std::optional<QString> request(Verb verb, int timeoutMs = 3000);

    // Server side: clears a stale socket of this user and listens.
    InstanceChannel(Clock &clock, const QString &name = {}, QObject *parent = nullptr);
    ~InstanceChannel() override;

    enum class Listen {
        Started,
        AnotherCopy, // a copy of this user already listens
        Refused,     // no private folder or no socket: refusal() says why
    };
    Listen listen();
    QString refusal() const { return m_refusal; }
    bool isListening() const;

    // Answers a request; the handler gets the line and returns the answer line.
    using Handler = std::function<QString(const QString &line)>;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // What the running copy does for a verb; none: only the answer ("ping").
    void setVerbAction(Verb verb, std::function<void()> action);

private:
    struct Connection {
        QLocalSocket *socket;
        Timer *idle; // lives as long as the socket
    };
    void accept(QLocalSocket *socket);
    void answer(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void relistenIfClosed();
    QString answerFor(const QString &line);

    Clock &m_clock;
    QString m_name;
    QLocalServer *m_server;
    QString m_path;
    QString m_refusal;
    Handler m_handler;
    std::array<std::function<void()>, 3> m_verbActions; // by Verb
    std::list<Connection> m_connections;                // oldest first
    std::unique_ptr<Timer> m_relisten;
};

} // namespace kadrel
