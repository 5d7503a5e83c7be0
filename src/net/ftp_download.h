#pragma once

// The FTP download of the tab "Прием": every file of the remote folder into
// the local folder, by the button or every key::FtpDownloadIntervalMin
// minutes, over the permanent link (errors silent) or after dialling (errors
// shown, the link hung up afterwards). The transfer runs off the UI thread.

#include "ftp_connection.h"
#include "ftp_transfers.h"

#include <QObject>
#include <QSet>
#include <QStringList>

namespace kadrel {

class FtpDownload : public QObject {
    Q_OBJECT
public:
    FtpDownload(Context &context, DialLink &dial, QObject *parent = nullptr);

    FtpConnection &connection() { return m_connection; }
    // key::FtpDownloadButton (automatic: the key::FtpDownloadTimer tick). A
    // request while a download runs is dropped.
    void download(bool automatic = false);
    bool busy() const { return m_busy; }
    // key::FtpDownloadedList: the names of the last listing.
    const QStringList &listedNames() const { return m_listed; }
    // key::FtpReceiveLocalFolder as a path: relative to the program folder.
    QString localFolder() const;
    // The size limits of the files (media: key::FtpMediaMaxMb).
    ftp::DownloadLimits limits() const;

signals:
    void listChanged();
    void finished(const ftp::DownloadRun &run);

private:
    // Names passed over and files refused are logged once, not again on every run that meets them.
    void reportPassedOver(const ftp::DownloadRun &run, bool permanent);

    Context &m_context;
    FtpConnection m_connection;
    QStringList m_listed;
    QSet<QString> m_reported; // what the last run logged or showed
    bool m_busy = false;
};

} // namespace kadrel
