#pragma once

// The FTP upload of the tab "Передача": the files of the upload list, and
// with key::FtpPublishString the ticker's text as "run_string.htm", to the
// remote folder, by the button or every key::FtpUploadIntervalMin minutes.
// The page is written on the UI thread (it reads the ticker's lines at that
// moment); the transfer runs off it.

#include "ftp_connection.h"
#include "ftp_transfers.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace kadrel {

class TickerText;

// `FileStrToHtml` (source, target), wired by the program.
using PageExport = std::function<void(const QString &source, const QString &target)>;

class FtpUpload : public QObject {
    Q_OBJECT
public:
    FtpUpload(Context &context, DialLink &dial, TickerText &ticker, PageExport exportPage, QObject *parent = nullptr);

    FtpConnection &connection() { return m_connection; }
    // key::FtpUploadButton (automatic: the key::FtpUploadTimer tick). A
    // request while an upload runs is dropped.
    void upload(bool automatic = false);
    bool busy() const { return m_busy; }
    // key::FtpUploadList: full local paths, duplicates allowed; empty at every start.
    const QStringList &uploadList() const { return m_files; }
    void addFile(const QString &path);

signals:
    void listChanged();
    void finished(const ftp::UploadRun &run);

private:
    QString writePage(); // "ftp.str", then "run_string.htm"; its path, or empty after an error

    Context &m_context;
    TickerText &m_ticker;
    PageExport m_exportPage;
    FtpConnection m_connection;
    QStringList m_files;
    bool m_busy = false;
};

} // namespace kadrel
