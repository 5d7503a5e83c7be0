/*
 * Turns the wish to keep the desktop awake into asynchronous Inhibit and UnInhibit calls on the
 * session bus. take() and release() note the wish in m_wanted and send a call only where m_cookie
 * and m_asking allow it. call() passes each reply to answered(), which stores the cookie, or gives
 * it straight back when the wish changed while the answer was on its way.
 */
#include "screen_saver_inhibit.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <utility>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(inhibitLog, "kadrel.screen")

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus)) {}

ScreenSaverInhibit::~ScreenSaverInhibit()
{
    // call() is no use here: its watcher is a child of this object and would be destroyed with it.
    if (m_cookie && m_bus.isConnected()) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
        message.setArguments({*m_cookie});
        m_bus.send(message); // no answer awaited: the program is going
    }
}

void ScreenSaverInhibit::take()
{
    m_wanted = true;
    // One inhibit at most: the cookie of a second Inhibit would overwrite the first, which could
    // then no longer be given back.
    if (m_cookie || m_asking || !m_bus.isConnected())
        return;
    m_asking = true;
    call(QStringLiteral("Inhibit"), {QStringLiteral("Kadrel"), QStringLiteral("The public screen is showing")});
}

void ScreenSaverInhibit::release()
{
    m_wanted = false;
    if (!m_cookie)
        return; // an Inhibit under way is let go when its answer comes
    // The exchange empties m_cookie before any answer comes, so isHeld() is false at once and a
    // repeated release() sends nothing.
    call(QStringLiteral("UnInhibit"), {*std::exchange(m_cookie, std::nullopt)});
    emit heldChanged(false);
}

void ScreenSaverInhibit::call(const QString &method, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, method);
    message.setArguments(args);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        answered(method, done->reply());
    });
}

void ScreenSaverInhibit::answered(const QString &method, const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (method == QLatin1String("Inhibit"))
            m_asking = false;
        // A session without the service is usual (a bare X session): said once, at the lowest level.
        if (!m_refusalLogged)
            qCInfo(inhibitLog).noquote() << "the session's screen saver is not inhibited:" << method
                                         << reply.errorName() << reply.errorMessage();
        m_refusalLogged = true;
        return;
    }
    if (method != QLatin1String("Inhibit"))
        return;
    m_asking = false;
    const QList<QVariant> values = reply.arguments();
    // Without a cookie nothing is held, and m_asking is already cleared, so the next take() asks
    // again.
    if (values.isEmpty())
        return;
    m_cookie = values.first().toUInt();
    emit heldChanged(true);
    // After take() and release() in quick succession the cookie arrives unwanted. It must be
    // stored before this, since release() sends what m_cookie holds; listeners then see
    // heldChanged(true) followed by heldChanged(false).
    if (!m_wanted)
        release();
}

} // namespace kadrel
