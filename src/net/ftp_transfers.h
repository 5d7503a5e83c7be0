#pragma once

// The download and the upload as runs of FTP calls, for a worker thread (the
// program) or a command line (kadrelctl). They report instead of throwing, so
// the caller keeps what was done before an error.

#include "ftp_client.h"

#include <QString>
#include <QStringList>

namespace kadrel::ftp {

struct DownloadRun {
    QStringList listed;  // the names the server listed
    QStringList fetched; // names stored in the local folder, in order
    QStringList skipped; // listed names that could leave the local folder
    QString error;       // the error that ended the run, if any
};

struct UploadRun {
    QStringList stored; // remote names stored, in order
    QString error;      // the error that ended the listed files
    QString pageError;  // the error of the page "run_string.htm"
};

inline constexpr const char *pageName = "run_string.htm";

// Connects when not connected, lists the remote folder and fetches every
// listed name into localFolder (created when missing). A name with a path
// separator or ".." is skipped, never fetched.
DownloadRun download(FtpClient &client, const QString &remoteFolder, const QString &localFolder);

// Connects when not connected, changes to the remote folder and stores each
// file under its file name; then, when pagePath is given, stores it as
// "run_string.htm". With Skip, an error of the listed files also skips the page.
enum class PageAfterError { Send, Skip };
UploadRun upload(FtpClient &client, const QStringList &files, const QString &remoteFolder, const QString &pagePath,
                 PageAfterError pageAfterError);

} // namespace kadrel::ftp
