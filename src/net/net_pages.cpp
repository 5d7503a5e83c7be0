/*
 * Wires the buttons, lists and fields of the network pages to the RSS reader, the two FTP
 * directions and the dial link. Almost all of it happens once, in the constructor; afterwards the
 * code runs from button presses and signals. Data flows back in two ways: listChanged makes a list
 * widget reload from its FTP object, and onStatus puts the dial progress into a label. Choices
 * made in lists and folder dialogs are written to the fields of the context.
 */
#include "net_pages.h"

#include "dial_link.h"
#include "ftp_download.h"
#include "ftp_upload.h"
#include "rss_reader.h"

#include "app/file_dialog.h"
#include "app/main_window.h"
#include "settings/net_keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"

#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

namespace kadrel {

namespace {

// Fields whose whole text shows when the pointer rests on them.
constexpr TextKey textAsHint[] = {
    key::RssAddress,  key::FtpReceiveHost,      key::FtpReceiveRemoteFolder, key::FtpReceiveLocalFolder,
    key::FtpSendHost, key::FtpSendRemoteFolder, key::DialReceiveEntry,       key::DialSendEntry};

const char *const localFolderDialogTitle = "Выбрать папку для копирования.";

} // namespace

NetPages::NetPages(Context &context, MainWindow &window, NetParts parts, QObject *parent)
    : QObject(parent), m_context(context), m_window(window), m_parts(parts)
{
    // The button handlers hold references to the parts, not copies, so the parts have to outlive
    // the buttons bound here.
    RssReader &rss = m_parts.rss;
    window.bindButton(key::RssConnectButton, [&rss] { rss.updateNow(); });
    window.bindButton(key::RssLoadButton, [&rss] { rss.noticeThenUpdate(); });

    FtpDownload &download = m_parts.download;
    window.bindButton(key::FtpDownloadButton, [&download] { download.download(); });
    window.bindButton(key::FtpReceiveConnectButton, [&download] { download.connection().connectByHand(); });
    window.bindButton(key::FtpReceiveDisconnectButton, [&download] { download.connection().disconnectByHand(); });
    window.bindButton(key::FtpLocalFolderButton, [this] { chooseLocalFolder(); });
    FtpUpload &upload = m_parts.upload;
    window.bindButton(key::FtpUploadButton, [&upload] { upload.upload(); });
    window.bindButton(key::FtpSendConnectButton, [&upload] { upload.connection().connectByHand(); });
    window.bindButton(key::FtpSendDisconnectButton, [&upload] { upload.connection().disconnectByHand(); });
    window.bindButton(key::FtpAddFileButton, [this] { chooseUploadFile(); });
    // Both information buttons show the same text.
    for (ComponentKey info : {key::FtpReceiveInfoButton, key::FtpSendInfoButton})
        window.bindButton(info, [this] { m_context.notifier.message(QString::fromUtf8(ftptext::information)); });

    m_downloaded = installList(key::FtpDownloadedList);
    // The signal carries no names, so the widget is emptied and refilled from the download's
    // current listing; without the clear, old names would pile up.
    connect(&download, &FtpDownload::listChanged, this, [this] {
        m_downloaded->clear();
        m_downloaded->addItems(m_parts.download.listedNames());
    });
    m_uploadList = installList(key::FtpUploadList);
    // Refilled whole as well, which keeps files added twice visible twice and in the order they
    // were added.
    connect(&upload, &FtpUpload::listChanged, this, [this] {
        m_uploadList->clear();
        m_uploadList->addItems(m_parts.upload.uploadList());
    });

    bindDialGroup(download.connection(), key::DialReceiveListButton, key::DialReceiveList, key::DialReceiveEntry,
                  key::DialReceiveButton, key::HangUpReceiveButton);
    bindDialGroup(upload.connection(), key::DialSendListButton, key::DialSendList, key::DialSendEntry,
                  key::DialSendButton, key::HangUpSendButton);
    // The progress of a dialled connection shows in key::DialStatusLabel; its caption in the files stays as it is.
    m_parts.dial.onStatus = [this](const QString &status) {
        // The label is looked up at each status and a missing one is passed over, so a window
        // without it still dials.
        if (auto *label = qobject_cast<QLabel *>(m_window.component(key::DialStatusLabel)))
            label->setText(status);
    };

    for (TextKey key : textAsHint)
        window.showTextAsHint(key);
    // Masks the passwords on screen; a component that is absent or not a QLineEdit is left alone.
    for (TextKey key : {key::FtpReceivePassword, key::FtpSendPassword})
        if (auto *edit = qobject_cast<QLineEdit *>(window.component(key)))
            edit->setEchoMode(QLineEdit::Password);
}

// Creates an empty list, names it after its key and hands it to the window to be placed. The
// returned pointer is for filling it later.
QListWidget *NetPages::installList(ComponentKey key)
{
    auto *list = new QListWidget;
    list->setObjectName(key.name());
    list->setMinimumHeight(80);
    list->setToolTip(m_context.fields.caption(key));
    m_window.install(key, list);
    return list;
}

// Called once for each direction with that direction's connection and keys. The phonebook request
// goes to the one shared dial link, while dialling and hanging up go through the connection.
void NetPages::bindDialGroup(FtpConnection &connection, ComponentKey listButton, ComponentKey list, TextKey entry,
                             ComponentKey dialButton, ComponentKey hangUpButton)
{
    QListWidget *entries = installList(list);
    m_window.bindButton(listButton, [this, entries] {
        // The names may arrive after the window has gone, so the callback holds a QPointer, which
        // turns null when the widget is destroyed, and checks it before use.
        m_parts.dial.listEntries([entries = QPointer<QListWidget>(entries)](const QStringList &names) {
            if (!entries)
                return;
            entries->clear();
            entries->addItems(names);
        });
    });
    // A click copies the entry's name into the field and does not dial; dialling has its own
    // button.
    connect(entries, &QListWidget::itemClicked, this,
            [this, entry](QListWidgetItem *item) { m_context.fields.setText(entry, item->text()); });
    m_window.bindButton(dialButton, [&connection] { connection.dial(); });
    m_window.bindButton(hangUpButton, [&connection] { connection.hangUpWithMessage(); });
}

void NetPages::chooseLocalFolder()
{
    // open() below returns at once, so the dialog has to live on the heap; WA_DeleteOnClose frees
    // it when it closes.
    auto *dialog =
        new QFileDialog(&m_window, QString::fromUtf8(localFolderDialogTitle), m_parts.download.localFolder());
    dialog->setObjectName(QStringLiteral("LocalFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // fileSelected comes only when the dialog is accepted, so cancelling leaves the folder field
    // as it was.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &folder) { m_context.fields.setText(key::FtpReceiveLocalFolder, folder); });
    dialog->open();
}

void NetPages::chooseUploadFile()
{
    QFileDialog *dialog = createFileDialog(&m_window, m_context.fields, key::FtpAddFileDialog, m_context.programFolder,
                                           DialogPurpose::Open);
    // addFile emits listChanged, which refreshes the upload list; nothing has to be updated here.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { m_parts.upload.addFile(path); });
    dialog->open();
}

} // namespace kadrel
