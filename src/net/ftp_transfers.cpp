/*
 * Turns a download or an upload into a series of FtpClient calls and returns the outcome as a run
 * struct, with each caught Error turned into text. Size limits come from the defaults or the
 * settings and are looked up per name while the listing is walked. No state is kept here between
 * calls; the connection belongs to the client passed in.
 */
#include "ftp_transfers.h"

#include "common/error.h"
#include "common/text_file.h"
#include "settings/fields.h"
#include "settings/net_keys.h"

#include <QDir>
#include <QFileInfo>

namespace kadrel::ftp {

DownloadLimits::DownloadLimits()
    : textBytes(textfile::contentFileMaxBytes), settingsBytes(textfile::settingsFileMaxBytes)
{
}

RetrieveLimits DownloadLimits::forName(const QString &name) const
{
    // The last extension decides, in any letter case: "A.TXT" gets textBytes, while "a.txt.avi" or
    // a name without a dot gets mediaBytes.
    const QString suffix = QFileInfo(name).suffix().toLower();
    qint64 cap = mediaBytes;
    if (suffix == QLatin1String("pln") || suffix == QLatin1String("str") || suffix == QLatin1String("txt"))
        cap = textBytes;
    else if (suffix == QLatin1String("cfg"))
        cap = settingsBytes;
    return {cap, keepFreeBytes};
}

DownloadLimits downloadLimits(const Fields &fields)
{
    DownloadLimits limits;
    // Widened before the shift, since 2048 << 20 is 2147483648, one more than a 32-bit int holds.
    limits.mediaBytes = qint64(fields.number(key::FtpMediaMaxMb)) << 20;
    return limits;
}

DownloadRun download(FtpClient &client, const QString &remoteFolder, const QString &localFolder)
{
    return download(client, remoteFolder, localFolder, DownloadLimits());
}

DownloadRun download(FtpClient &client, const QString &remoteFolder, const QString &localFolder,
                     const DownloadLimits &limits)
{
    DownloadRun run;
    try {
        // Listing changes to the remote folder, connecting first when needed.
        run.listed = client.nameList(remoteFolder);
        if (!QDir().mkpath(localFolder))
            throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(localFolder));
        for (const QString &name : run.listed) {
            if (!FtpClient::isSafeName(name)) {
                run.skipped.append(name);
                continue;
            }
            // An FtpFileError concerns one name, so it is caught inside the loop and the next name
            // follows. Another Error leaves the loop and ends the run, with fetched keeping what
            // was done so far.
            try {
                client.retrieve(remoteFolder, name, QDir(localFolder).filePath(name), limits.forName(name));
                run.fetched.append(name);
            } catch (const FtpFileError &e) {
                if (e.reason() == FtpFileError::Reason::NotAFile)
                    run.passedOver.append(name);
                else
                    run.refused.append(e.text());
            }
        }
    } catch (const Error &e) {
        run.error = e.text();
    }
    return run;
}

UploadRun upload(FtpClient &client, const QStringList &files, const QString &remoteFolder, const QString &pagePath,
                 PageAfterError pageAfterError)
{
    UploadRun run;
    try {
        client.changeFolder(remoteFolder); // a folder that does not exist fails here, before any STOR
        for (const QString &path : files) {
            const QString name = QFileInfo(path).fileName();
            client.store(path, remoteFolder, name);
            run.stored.append(name);
        }
    } catch (const Error &e) {
        // With Send the page is still tried after this, even when changeFolder was the call that
        // failed.
        run.error = e.text();
        if (pageAfterError == PageAfterError::Skip)
            return run;
    }
    if (pagePath.isEmpty())
        return run;
    try {
        client.store(pagePath, remoteFolder, QString::fromLatin1(pageName));
        run.stored.append(QString::fromLatin1(pageName));
    } catch (const Error &e) {
        run.pageError = e.text();
    }
    return run;
}

} // namespace kadrel::ftp
