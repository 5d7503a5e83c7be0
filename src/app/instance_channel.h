#pragma once

// The single-instance channel: a per-user local socket in the user's runtime
// folder (owner-only). The running copy listens; a second start asks it to
// show its main window, "kill" asks it to close, and kadrelctl sends it
// remote-control commands. Every request is one line; the answer is one line.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;

namespace kadrel {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // name empty: $KADREL_INSTANCE, else "kadrel7" (independent copies, such
    // as test runs, choose their own name); the socket lives in $XDG_RUNTIME_DIR (or a 0700
    // folder under /tmp) so only the same user can reach it.
    static QString socketPath(const QString &name = {});

    // Client side: sends one line and waits for the answer. No running copy:
    // nullopt. A stale socket file (no listener) is not a running copy.
    static std::optional<QString> request(const QString &line, int timeoutMs = 3000, const QString &name = {});

    // Server side: clears a stale socket and listens. False when another copy listens.
    explicit InstanceChannel(QObject *parent = nullptr, const QString &name = {});
    ~InstanceChannel() override;
    bool listen();

    // Answers a request; the handler gets the line and returns the answer line.
    using Handler = std::function<QString(const QString &line)>;
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    QLocalServer *m_server;
    QString m_path;
    Handler m_handler;
};

} // namespace kadrel
