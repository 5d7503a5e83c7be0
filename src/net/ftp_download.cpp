/*
 * Downloads the receive side's remote folder into a local one, by timer or on request, one run at
 * a time. download() settles the account, waits for the link through FtpConnection, runs
 * ftp::download on the worker and handles the result back on the UI thread. There it reports
 * problems, updates the listing, releases the link and signals the end; m_busy covers this whole
 * path, including the wait for the link.
 */
#include "ftp_download.h"

#include "settings/net_keys.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"

#include <QDir>
#include <QLoggingCategory>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(ftpLog)

FtpDownload::FtpDownload(Context &context, DialLink &dial, QObject *parent)
    : QObject(parent), m_context(context),
      m_connection(context, dial, receiveSide, [this](bool automatic) { download(automatic); })
{
}

QString FtpDownload::localFolder() const
{
    // A relative setting is resolved against the program folder, not the current directory; an
    // absolute one is used as it stands.
    return QDir(m_context.programFolder).absoluteFilePath(m_context.fields.text(key::FtpReceiveLocalFolder));
}

ftp::DownloadLimits FtpDownload::limits() const
{
    return ftp::downloadLimits(m_context.fields);
}

void FtpDownload::reportPassedOver(const ftp::DownloadRun &run, bool permanent)
{
    QSet<QString> reported;
    for (const QString &name : run.passedOver) {
        reported.insert(name);
        if (!m_reported.contains(name))
            qCWarning(ftpLog).noquote() << "download: passed over, not a file the server can send:" << name;
    }
    for (const QString &text : run.refused) {
        reported.insert(text);
        if (m_reported.contains(text))
            continue;
        qCWarning(ftpLog).noquote() << "download:" << text;
        if (!permanent)
            m_context.notifier.error(text);
    }
    // Replaced, not merged: an entry missing from one run is reported again when it returns. A run
    // that failed outright arrives here with empty lists and so clears the memory too.
    m_reported = reported;
}

void FtpDownload::download(bool automatic)
{
    if (m_busy) {
        qCInfo(ftpLog) << "download already running; this request is dropped";
        return;
    }
    const std::optional<FtpAccount> account = m_connection.accountForTransfer("download:");
    if (!account)
        return;
    const bool permanent = m_connection.permanentLink();
    // Set only after the account check, whose early return would otherwise block later downloads,
    // and before whenLinkUp, which may start the work at once.
    m_busy = true;
    m_connection.whenLinkUp([=, this](DialLink::Hold hold) {
        // The capture list is evaluated on the UI thread when the link is ready, so folders and
        // limits are those of that moment, while the account dates from the request.
        m_connection.run<ftp::DownloadRun>(
            [account = *account, remote = m_connection.remoteFolder(), local = localFolder(),
             limits = limits()](FtpClient &client) {
                client.setAccount(account);
                return ftp::download(client, remote, local, limits);
            },
            [this, permanent, automatic, hold](WorkResult<ftp::DownloadRun> result) {
                m_busy = false;
                ftp::DownloadRun run = result.ok() ? *result.value : ftp::DownloadRun{};
                if (!result.ok())
                    run.error = result.error;
                for (const QString &name : run.skipped)
                    qCWarning(ftpLog).noquote()
                        << "download: listed name skipped, it could leave the local folder:" << name;
                reportPassedOver(run, permanent);
                // After a dial-up run without error the list is cleared.
                m_listed = permanent || !run.error.isEmpty() ? run.listed : QStringList();
                emit listChanged();
                if (!run.error.isEmpty()) {
                    if (permanent)
                        qCWarning(ftpLog).noquote() << "download:" << run.error;
                    else
                        m_context.notifier.error(run.error);
                }
                m_connection.releaseLink(hold, FtpConnection::HangUpMessage::Shown);
                // Over the permanent link an automatic run arms the timer even after an error; in
                // dial-up mode only an error-free one does.
                if (automatic && (permanent || run.error.isEmpty()))
                    m_connection.armLinkTimer();
                // Emitted last, so a handler finds m_busy cleared, the list updated and the hold
                // released, and may start another download.
                emit finished(run);
            });
    });
}

} // namespace kadrel
