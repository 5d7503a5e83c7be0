#pragma once

// A real HTTP server on 127.0.0.1 inside the test: every GET is answered
// with a tall page and counted by its path, so a test sees each load and
// reload the browsers make.

#include <QHash>
#include <QTcpServer>

namespace kadrel::test {

class PageServer : public QObject {
    Q_OBJECT
public:
    PageServer();
    int port() const { return m_server.serverPort(); }
    QString address(const QString &path) const; // "127.0.0.1:port/path", without a scheme
    int requests(const QString &path) const { return m_requests.value(path); }

private:
    QTcpServer m_server;
    QHash<QString, int> m_requests;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

} // namespace kadrel::test
