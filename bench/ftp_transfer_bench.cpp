// A 50 MB FTP download from a real pyftpdlib server on 127.0.0.1 while the
// UI thread keeps a 16 ms frame timer, as the ticker window's frames do.
// Prints the transfer time and the longest gap between frames during it;
// asserts nothing.
//
//   ftp_transfer_bench [--megabytes 50]

#include "settings/component_table.h"
#include "settings/net_keys.h"
#include "common/clock.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "net/dial_link.h"
#include "net/ftp_download.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace kadrel;

// Sets up in dependency order: the clip must exist before the server offers it, and the server
// must report its port before the fields can name it. Returns 1 only when no port appears; a
// failed transfer is printed as its error text and still ends the event loop normally.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--megabytes"));
    // A missing option, or one with no value after it, gives 50; text that is not a number gives 0
    // and so an empty clip.
    const int megabytes = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 50;

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("server/in")));
    {
        // The inner block closes the file, flushing its last buffered bytes to disk before the
        // server can serve it.
        QFile big(dir.filePath(QStringLiteral("server/in/clip.mp4")));
        big.open(QIODevice::WriteOnly);
        const QByteArray chunk(1024 * 1024, 'k');
        for (int i = 0; i < megabytes; ++i)
            big.write(chunk);
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    // The first -u makes Python's output unbuffered, so the address line arrives at once; the
    // second is pyftpdlib's user name. Port 0 lets the system pick a free port.
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"), QStringLiteral("-u"),
                  QStringLiteral("op"), QStringLiteral("-P"), QStringLiteral("pw"), QStringLiteral("-d"),
                  dir.filePath(QStringLiteral("server"))});
    QString output;
    QRegularExpressionMatch port;
    // Output is gathered across reads because the address may come in a later piece. The 10 s
    // limit applies to each wait, not to the whole loop.
    while (!port.hasMatch() && server.waitForReadyRead(10000)) {
        output += QString::fromUtf8(server.readAll());
        port = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(output);
    }
    if (!port.hasMatch()) {
        std::fprintf(stderr, "the FTP server did not start: %s\n", qPrintable(output));
        return 1;
    }

    WallClock clock;
    RecordingNotifier notifier;
    Fields fields(componentTable());
    Context context{clock, notifier, fields, dir.path() + QLatin1Char('/')};
    fields.setText(key::FtpReceiveHost, QStringLiteral("127.0.0.1"));
    fields.setText(key::FtpReceivePort, port.captured(1));
    fields.setText(key::FtpReceiveUser, QStringLiteral("op"));
    fields.setText(key::FtpReceivePassword, QStringLiteral("pw"));
    fields.setText(key::FtpReceiveRemoteFolder, QStringLiteral("in"));
    fields.setText(key::FtpReceiveLocalFolder, QStringLiteral("inbox"));
    fields.setOn(key::FtpReceivePermanentLink, true);
    NoDialLink dial;
    FtpDownload download(context, dial);

    QElapsedTimer sinceFrame;
    qint64 longestGapMs = 0;
    int frames = 0;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        // restart() returns the time since the last tick and begins the next gap in one call:
        // ticks after 16, 45 and 17 ms leave 45.
        longestGapMs = std::max(longestGapMs, sinceFrame.restart());
        ++frames;
    });
    QElapsedTimer transfer;
    QObject::connect(&download, &FtpDownload::finished, [&](const ftp::DownloadRun &run) {
        const double seconds = transfer.elapsed() / 1000.0;
        std::printf("download of %d MB: %s in %.2f s (%.1f MB/s)\n", megabytes,
                    run.error.isEmpty() ? "complete" : qPrintable(run.error), seconds, megabytes / seconds);
        std::printf("UI frames during the transfer: %d at 16 ms; longest gap between frames: %lld ms\n", frames,
                    static_cast<long long>(longestGapMs));
        app.quit();
    });
    // Started before the frame timer because the first tick already calls restart() on it.
    sinceFrame.start();
    frame.start(16);
    transfer.start();
    // Ticks are delivered only once exec() runs, so time spent inside this call counts towards the
    // first gap.
    download.download();
    const int code = app.exec();
    // The server runs until killed; waiting for its end lets the temporary folder be removed after
    // it has gone.
    server.kill();
    server.waitForFinished();
    return code;
}
