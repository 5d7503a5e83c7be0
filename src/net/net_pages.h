#pragma once

// The network pages of the main window TForm1 ("FTP" and "Интернет"): their
// buttons call the operations of the RSS import and the FTP exchange, the
// lists show the downloaded names (key::FtpDownloadedList) and the upload
// list (key::FtpUploadList), and fields whose text may be long show it whole
// as their tooltip.

#include "settings/typed_key.h"

#include <QObject>

class QListWidget;

namespace kadrel {

struct Context;
class DialLink;
class FtpConnection;
class FtpDownload;
class FtpUpload;
class MainWindow;
class RssReader;

struct NetParts {
    RssReader &rss;
    FtpDownload &download;
    FtpUpload &upload;
    DialLink &dial;
};

class NetPages : public QObject {
    Q_OBJECT
public:
    NetPages(Context &context, MainWindow &window, NetParts parts, QObject *parent = nullptr);

    // key::FtpLocalFolderButton: the folder dialog for key::FtpReceiveLocalFolder.
    void chooseLocalFolder();
    // key::FtpAddFileButton: the file dialog key::FtpAddFileDialog; the choice joins the upload list.
    void chooseUploadFile();

private:
    QListWidget *installList(ComponentKey key);
    // The dial-up group of one direction: list, choice, dial, hang up.
    void bindDialGroup(FtpConnection &connection, ComponentKey listButton, ComponentKey list, TextKey entry,
                       ComponentKey dialButton, ComponentKey hangUpButton);

    Context &m_context;
    MainWindow &m_window;
    NetParts m_parts;
    QListWidget *m_downloaded = nullptr;
    QListWidget *m_uploadList = nullptr;
};

} // namespace kadrel
