/*
 * Runs a Python server as a child process and finds out its port by polling the output it writes
 * to a file. startHttp and startFtp only build arguments for start, which returns once a port is
 * read or the attempt has failed.
 */
#include "local_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace kadrel::test {

bool LocalServer::start(const QStringList &pythonArgs)
{
    // The output goes to a file: a pipe that nobody reads once the port is
    // known fills up after some hundred log lines and stops the server.
    const QString output = m_work.filePath(QStringLiteral("output.txt"));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(output);
    // With -u Python does not buffer its output, so the line naming the port reaches the file at
    // once.
    m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-u")} + pythonArgs);
    if (!m_process.waitForStarted(10000)) {
        // Nothing has run, so there is no output; failure() gives the reason from QProcess
        // instead.
        m_output = m_process.errorString();
        return false;
    }
    static const QRegularExpression portPattern(QStringLiteral("(?:port |127\\.0\\.0\\.1:)(\\d+)"));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && m_process.state() == QProcess::Running) {
        // Serves as the pause between polls, and returns early if the server exits.
        m_process.waitForFinished(100);
        QFile file(output);
        if (file.open(QIODevice::ReadOnly))
            m_output = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch match = portPattern.match(m_output);
        // For "port 41233" the capture is 41233. A captured 0 is not accepted as a port, and
        // polling goes on.
        if (match.hasMatch() && match.captured(1).toInt() > 0) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    // Reached on timeout or when the server exits by itself; m_output keeps the last output read.
    stop();
    return false;
}

void LocalServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool LocalServer::startHttp(const QString &folder)
{
    return start({QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"), QStringLiteral("--bind"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
}

bool LocalServer::startFtp(const QString &folder, const QString &user, const QString &password)
{
    // Port 0 lets the system pick a free port, and -w gives the user write access.
    return start({QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("-p"), QStringLiteral("0"), QStringLiteral("-w"), QStringLiteral("-u"), user,
                  QStringLiteral("-P"), password, QStringLiteral("-d"), folder});
}

} // namespace kadrel::test
