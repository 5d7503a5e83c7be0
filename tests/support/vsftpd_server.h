#pragma once

// Debian's vsftpd on 127.0.0.1 for peer tests, with a configuration of its
// own: run as the test's user, anonymous login (any password) whose root is
// a given folder, uploads, folders, renames and deletes allowed, active and
// passive data connections. Stopped when the object goes. Run as the test's
// user it does not change its root: the login folder is rootFolder, but an
// absolute remote path is the machine's own, so tests name folders relative
// to the login folder.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kadrel::test {

class VsftpdServer {
public:
    static constexpr const char *user = "anonymous";
    static constexpr const char *password = "screen";

    VsftpdServer() = default;
    ~VsftpdServer() { stop(); }
    VsftpdServer(const VsftpdServer &) = delete;
    VsftpdServer &operator=(const VsftpdServer &) = delete;

    // Which data connections the server takes.
    enum class DataConnections { Both, ActiveOnly, PassiveOnly };

    // False, with the reason in failure(), when vsftpd is missing or does not answer within 20 s.
    bool start(const QString &rootFolder, DataConnections taken = DataConnections::Both);
    void stop();
    int port() const { return m_port; }
    QString failure() const { return m_failure; }

private:
    QTemporaryDir m_work;
    QProcess m_process;
    QString m_failure;
    int m_port = 0;
};

} // namespace kadrel::test
