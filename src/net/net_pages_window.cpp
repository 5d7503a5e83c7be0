/*
 * Connects the two RSS buttons, masks the password fields and makes long fields show their text as
 * a tooltip. The constructor installs this object as event filter on those fields, and eventFilter
 * then sets the tooltip at the moment it is asked for.
 */
#include "net_pages_window.h"

#include "rss_reader.h"

#include "app/main_window.h"
#include "app/net_keys.h"

#include <QEvent>
#include <QLineEdit>

namespace kadrel {

namespace {

QString name(const char *key)
{
    return QString::fromLatin1(key);
}

// Fields whose whole text shows when the pointer rests on them.
constexpr const char *textAsTooltip[] = {key::RssAddress,          key::FtpReceiveHost,  key::FtpReceiveRemoteFolder,
                                         key::FtpReceiveLocalFolder, key::FtpSendHost,  key::FtpSendRemoteFolder,
                                         key::DialReceiveEntry,    key::DialSendEntry};

} // namespace

NetPages::NetPages(MainWindow &window, RssReader &rss, QObject *parent) : QObject(parent), m_window(window)
{
    window.bindButton(name(key::RssConnectButton), [&rss] { rss.SCButton12Click(); });
    window.bindButton(name(key::RssLoadButton), [&rss] { rss.SCButton82Click(); });
    for (const char *key : textAsTooltip)
        if (QWidget *field = window.component(name(key)))
            field->installEventFilter(this);
    for (const char *key : {key::FtpReceivePassword, key::FtpSendPassword})
        if (auto *edit = qobject_cast<QLineEdit *>(window.component(name(key))))
            edit->setEchoMode(QLineEdit::Password);
}

bool NetPages::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the field handles the event, so the tooltip about to appear already
    // has the current text.
    if (event->type() == QEvent::ToolTip)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            edit->setToolTip(edit->text());
    // The base class returns false, which lets the event go on to the field; returning true would
    // suppress the tooltip.
    return QObject::eventFilter(watched, event);
}

} // namespace kadrel
