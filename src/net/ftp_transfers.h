#pragma once

// The download and the upload as runs of FTP calls, for a worker thread (the
// program) or a command line (kadrelctl). They report instead of throwing, so
// the caller keeps what was done before an error.

#include "ftp_client.h"

#include <QString>
#include <QStringList>

namespace kadrel {
class Fields;
}

namespace kadrel::ftp {

struct DownloadRun {
    QStringList listed;     // the names the server listed
    QStringList fetched;    // names stored in the local folder, in order
    QStringList skipped;    // listed names that could leave the local folder
    QString error;          // the error that ended the run, if any
    QStringList passedOver; // listed names with no regular file behind them (a folder, a name gone)
    QStringList refused;    // one text per file too large for its kind or for the free space; the old copy stays
};

// The most a downloaded file may have, by its kind, and what the local disk
// keeps free. Plans and string files take the cap of their readers.
struct DownloadLimits {
    static constexpr qint64 defaultMediaMb = 2048;
    static constexpr qint64 defaultKeepFreeBytes = qint64(64) << 20;

    qint64 textBytes;                            // ".pln", ".str", ".txt": what the readers take
    qint64 settingsBytes;                        // ".cfg"
    qint64 mediaBytes = defaultMediaMb << 20;    // every other file (clips, pictures, movies, slides)
    qint64 keepFreeBytes = defaultKeepFreeBytes; // after the new file, on the local disk

    DownloadLimits();
    // The limits of the file with this name.
    RetrieveLimits forName(const QString &name) const;
};

struct UploadRun {
    QStringList stored; // remote names stored, in order
    QString error;      // the error that ended the listed files
    QString pageError;  // the error of the page "run_string.htm"
};

inline constexpr const char *pageName = "run_string.htm";

// The limits of the settings: media files up to key::FtpMediaMaxMb.
DownloadLimits downloadLimits(const Fields &fields);

// Connects when not connected, lists the remote folder and fetches every
// listed name into localFolder (created when missing). A name with a path
// separator or ".." is skipped, never fetched.
DownloadRun download(FtpClient &client, const QString &remoteFolder, const QString &localFolder);
// The same within limits. A name with no regular file behind it and a file
// over its limit are passed over (each noted in the run); the rest are fetched.
DownloadRun download(FtpClient &client, const QString &remoteFolder, const QString &localFolder,
                     const DownloadLimits &limits);

// Connects when not connected, changes to the remote folder and stores each
// file under its file name; then, when pagePath is given, stores it as
// "run_string.htm". With Skip, an error of the listed files also skips the page.
enum class PageAfterError { Send, Skip };
UploadRun upload(FtpClient &client, const QStringList &files, const QString &remoteFolder, const QString &pagePath,
                 PageAfterError pageAfterError);

} // namespace kadrel::ftp
