#pragma once

// Peers and surroundings for tests of the single-instance channel: a raw
// socket peer that writes and reads only when told, and an environment
// without $XDG_RUNTIME_DIR whose temporary and cache folders belong to the test.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

} // namespace kadrel::test
