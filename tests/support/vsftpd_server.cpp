/*
 * Runs a vsftpd process for one test on a free local port. start writes a configuration into the
 * object's temporary folder, launches the server with it and polls until the FTP greeting arrives,
 * the process ends or 20 seconds pass. On failure it leaves the reason in m_failure, and stop
 * kills whatever is still running.
 */
#include "vsftpd_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace kadrel::test {

namespace {

constexpr const char *program = "/usr/sbin/vsftpd";

// Listening on port 0 makes the system pick an unused port. The probe closes on return, which
// frees the port for the server; 0 means that none was found.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// An accepted connection is not enough: the server counts as ready once it sends 220, FTP's reply
// for a service ready for a new user.
bool greets(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(500) || !socket.waitForReadyRead(2000))
        return false;
    return socket.readAll().startsWith("220");
}

} // namespace

bool VsftpdServer::start(const QString &rootFolder, DataConnections taken)
{
    if (!QFile::exists(QString::fromLatin1(program))) {
        m_failure = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
        return false;
    }
    const QString empty = m_work.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    m_port = freePort();
    const QString config = m_work.filePath(QStringLiteral("vsftpd.conf"));
    QFile file(config);
    if (m_port == 0 || !file.open(QIODevice::WriteOnly)) {
        m_failure = QStringLiteral("no port or no configuration file");
        return false;
    }
    // background=NO keeps the server as the direct child of m_process, so its state and kill act
    // on the server itself. port_enable governs active and pasv_enable passive data connections:
    // PassiveOnly gives NO and YES, ActiveOnly YES and NO, Both YES twice.
    file.write(QStringLiteral("listen=YES\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
                              "run_as_launching_user=YES\nseccomp_sandbox=NO\nlocal_enable=NO\n"
                              "anonymous_enable=YES\nno_anon_password=YES\nanon_root=%2\nwrite_enable=YES\n"
                              "anon_upload_enable=YES\nanon_mkdir_write_enable=YES\nanon_other_write_enable=YES\n"
                              "anon_umask=022\nallow_writeable_chroot=YES\nsecure_chroot_dir=%3\n"
                              "port_enable=%4\nconnect_from_port_20=NO\npasv_enable=%5\npasv_address=127.0.0.1\n"
                              "xferlog_enable=NO\nmax_clients=2000\nmax_per_ip=2000\n")
                   .arg(m_port)
                   .arg(QDir(rootFolder).absolutePath(), empty,
                        taken == DataConnections::PassiveOnly ? QStringLiteral("NO") : QStringLiteral("YES"),
                        taken == DataConnections::ActiveOnly ? QStringLiteral("NO") : QStringLiteral("YES"))
                   .toUtf8());
    // Closing flushes the text to disk before the server reads it.
    file.close();
    // Merged, so that the failure text below also holds what the server wrote to standard error.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QString::fromLatin1(program), {config});
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // A server that has already ended, for instance over its configuration, will not greet;
        // the rest of the 20 seconds is not waited for.
        if (m_process.state() == QProcess::NotRunning)
            break;
        if (greets(m_port))
            return true;
        QThread::msleep(100);
    }
    m_failure = QStringLiteral("vsftpd did not answer: ") + QString::fromLocal8Bit(m_process.readAll());
    stop();
    return false;
}

void VsftpdServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits for the end, so the process is gone before its QProcess and the temporary folder
        // are destroyed.
        m_process.waitForFinished(5000);
    }
}

} // namespace kadrel::test
