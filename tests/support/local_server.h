#pragma once

// A real server process on 127.0.0.1 for peer tests (python's http.server,
// pyftpdlib), started on a free port the server picks itself and stopped when
// the object goes. Debian's server modules belong to /usr/bin/python3.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kadrel::test {

class LocalServer {
public:
    LocalServer() = default;
    ~LocalServer() { stop(); }
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // Starts `/usr/bin/python3 -u args...` and waits until its output names
    // the port (the first number after "port " or "127.0.0.1:"). False, with
    // the output in failure(), when it does not come up within a minute.
    bool start(const QStringList &pythonArgs);
    void stop(); // kills the server and waits for it
    int port() const { return m_port; }
    QString failure() const { return m_output; }

    // http.server serving folder; pyftpdlib with one user whose home is folder.
    bool startHttp(const QString &folder);
    bool startFtp(const QString &folder, const QString &user, const QString &password);

private:
    QTemporaryDir m_work;
    QProcess m_process;
    QString m_output;
    int m_port = 0;
};

} // namespace kadrel::test
