/*
 * Answers HTTP GETs on a loopback port that the system picks and counts them by path. The
 * constructor wires it all with signals, so requests are served while the test's event loop runs.
 */
#include "page_server.h"

#include <QTcpSocket>

namespace kadrel::test {

PageServer::PageServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray request = socket->readAll();
                if (!request.startsWith("GET "))
                    return;
                // The path lies between the method and the next space: in "GET /news HTTP/1.1"
                // that space is at 9, and 9 - 4 = 5 characters give /news.
                const QString path = QString::fromLatin1(request.mid(4, request.indexOf(' ', 4) - 4));
                ++m_requests[path];
                const QByteArray page = "<!doctype html><html><head><title>kadrel page</title></head>"
                                        "<body style='margin:0;height:3000px;background:#2060c0'>crawl</body></html>";
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\nContent-Length: "
                    + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                // Bytes still waiting are sent before the socket closes; its disconnected signal
                // then deletes it.
                socket->disconnectFromHost();
            });
        }
    });
}

QString PageServer::address(const QString &path) const
{
    return QStringLiteral("127.0.0.1:%1%2").arg(port()).arg(path);
}

int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when the probe goes
}

} // namespace kadrel::test
