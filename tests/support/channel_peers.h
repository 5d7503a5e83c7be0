#pragma once

// Peers and surroundings for tests of the single-instance channel: a raw
// socket peer that writes and reads only when told, and an environment
// without $XDG_RUNTIME_DIR whose temporary and cache folders belong to the test.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kadrel::test {

class RawPeer {
public:
    // Connects without blocking; a full backlog leaves it unconnected.
    explicit RawPeer(const QString &socketPath);
    ~RawPeer();
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    bool connected() const { return m_connected; }
    // Writes what the socket takes now; false once the server has closed the connection.
    bool write(const QByteArray &bytes);
    // Whether the server has closed the connection; what it sent is read and kept.
    bool closedByServer();
    QByteArray received();

private:
    int m_fd = -1;
    bool m_connected = false;
    QByteArray m_received;
};

class FallbackRuntimeEnvironment {
public:
    FallbackRuntimeEnvironment();
    ~FallbackRuntimeEnvironment();
    FallbackRuntimeEnvironment(const FallbackRuntimeEnvironment &) = delete;
    FallbackRuntimeEnvironment &operator=(const FallbackRuntimeEnvironment &) = delete;

    QString temporaryFolder() const { return m_tmp.path(); } // mode 1777, as /tmp
    QString cacheFolder() const { return m_cache.path(); }
    QString usualFolder() const; // "kadrel-UID" in the temporary folder

private:
    QByteArray m_savedTmp, m_savedCache, m_savedRuntime;
    QTemporaryDir m_tmp;
    QTemporaryDir m_cache;
};

// A process that is killed when its owner goes.
struct ProcessEnd {
    void operator()(QProcess *process) const;
};
using PeerProcess = std::unique_ptr<QProcess, ProcessEnd>;

// A process of another local user (nobody), started through setpriv: see other_user_peer.py.
class OtherUserPeer {
public:
    static constexpr unsigned uid = 65534;
    // Serves FOLDER/NAME.sock from a folder open to all; what it hears goes to the file `heard`.
    static PeerProcess serve(const QString &folder, const QString &name, const QString &heard);
    // Sends "status" to the socket; what came back goes to the file `answer` when the process ends.
    static PeerProcess ask(const QString &socketPath, const QString &answer);
};

} // namespace kadrel::test
