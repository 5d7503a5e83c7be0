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
    return QDir(m_context.programFolder).absoluteFilePath(m_context.fields.text(key::FtpReceiveLocalFolder));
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
    m_busy = true;
    m_connection.whenLinkUp([=, this] {
        m_connection.run<ftp::DownloadRun>(
            [account = *account, remote = m_connection.remoteFolder(), local = localFolder()](FtpClient &client) {
                client.setAccount(account);
                return ftp::download(client, remote, local);
            },
            [this, permanent, automatic](WorkResult<ftp::DownloadRun> result) {
                m_busy = false;
                ftp::DownloadRun run = result.ok() ? *result.value : ftp::DownloadRun{};
                if (!result.ok())
                    run.error = result.error;
                for (const QString &name : run.skipped)
                    qCWarning(ftpLog).noquote()
                        << "download: listed name skipped, it could leave the local folder:" << name;
                // After a dial-up run without error the list is cleared.
                m_listed = permanent || !run.error.isEmpty() ? run.listed : QStringList();
                emit listChanged();
                if (!run.error.isEmpty()) {
                    if (permanent)
                        qCWarning(ftpLog).noquote() << "download:" << run.error;
                    else
                        m_context.notifier.error(run.error);
                }
                if (!permanent)
                    m_connection.hangUpWithMessage();
                if (automatic && (permanent || run.error.isEmpty()))
                    m_connection.armLinkTimer();
                emit finished(run);
            });
    });
}

} // namespace kadrel
