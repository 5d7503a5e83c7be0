/*
 * Sends the listed files, and the ticker's text as a page when that is switched on, over its own
 * FtpConnection. A request passes the account check, the writing of the page, the wait for the
 * link and the transfer; the result then comes to a callback that reports errors, releases the
 * link and may arm the timer again. m_busy is set before the wait for the link and cleared when
 * the result arrives.
 */
#include "ftp_upload.h"

#include "outputs/running_string.h"

#include "settings/net_keys.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/text_file.h"

#include <QLoggingCategory>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(ftpLog)

FtpUpload::FtpUpload(Context &context, DialLink &dial, TickerText &ticker, PageExport exportPage, QObject *parent)
    : QObject(parent), m_context(context), m_ticker(ticker), m_exportPage(std::move(exportPage)),
      m_connection(context, dial, sendSide, [this](bool automatic) { upload(automatic); })
{
}

void FtpUpload::addFile(const QString &path)
{
    m_files.append(path);
    emit listChanged();
}

QString FtpUpload::writePage()
{
    const QString source = m_context.programFolder + QStringLiteral("ftp.str");
    const QString page = m_context.programFolder + QString::fromLatin1(ftp::pageName);
    try {
        // The lines must be on disk before the export, which takes this file as its source.
        textfile::writeLines(source, m_ticker.lines().texts);
        m_exportPage(source, page);
    } catch (const Error &e) {
        m_context.notifier.error(e.text());
        return {};
    }
    return page;
}

void FtpUpload::upload(bool automatic)
{
    if (m_busy) {
        qCInfo(ftpLog) << "upload already running; this request is dropped";
        return;
    }
    const std::optional<FtpAccount> account = m_connection.accountForTransfer("upload:");
    if (!account)
        return;
    // Read once, so that page handling, error display and the timer decision of one run agree even
    // if the setting changes meanwhile.
    const bool permanent = m_connection.permanentLink();
    QString page;
    bool pageFailed = false;
    if (m_context.fields.isOn(key::FtpPublishString)) {
        // A failed page does not stop the files: the empty path makes ftp::upload leave the page
        // out, and pageFailed remembers it for the timer decision.
        page = writePage();
        pageFailed = page.isEmpty();
    }
    m_busy = true;
    m_connection.whenLinkUp([=, this](DialLink::Hold hold) {
        // The file list and the remote folder are copied when the link is up, not when the button
        // was pressed; the worker uses its copies and not m_files.
        m_connection.run<ftp::UploadRun>(
            [account = *account, files = m_files, remote = m_connection.remoteFolder(), page,
             permanent](FtpClient &client) {
                client.setAccount(account);
                return ftp::upload(client, files, remote, page,
                                   permanent ? ftp::PageAfterError::Send : ftp::PageAfterError::Skip);
            },
            [this, permanent, automatic, pageFailed, hold](WorkResult<ftp::UploadRun> result) {
                m_busy = false;
                ftp::UploadRun run = result.ok() ? *result.value : ftp::UploadRun{};
                if (!result.ok())
                    run.error = result.error;
                if (!run.error.isEmpty()) {
                    if (permanent)
                        qCWarning(ftpLog).noquote() << "upload:" << run.error;
                    else
                        m_context.notifier.error(run.error);
                }
                if (!run.pageError.isEmpty())
                    m_context.notifier.error(run.pageError);
                m_connection.releaseLink(hold, FtpConnection::HangUpMessage::Shown);
                // On a permanent link a file error still counts as normal if the page went well;
                // after dialling the same error leaves the timer unarmed.
                const bool normal = !pageFailed && run.pageError.isEmpty() && (permanent || run.error.isEmpty());
                if (automatic && normal)
                    m_connection.armLinkTimer();
                emit finished(run);
            });
    });
}

} // namespace kadrel
