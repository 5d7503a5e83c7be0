#pragma once

// The session's screen-saver inhibit (org.freedesktop.ScreenSaver on the
// session bus, as GNOME, KDE and xfce4-power-manager offer it): taken while the
// public screen shows, so the desktop neither blanks nor locks it. Every call
// is asynchronous with a time limit; a session without the service, or one
// that does not answer, leaves the rest of the program untouched. The bus
// drops an inhibit of a program that ends, in a crash too.

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace kadrel {

class ScreenSaverInhibit : public QObject {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 5000; // as every D-Bus call of the program

    explicit ScreenSaverInhibit(QDBusConnection bus, QObject *parent = nullptr);
    ~ScreenSaverInhibit() override; // lets go of an inhibit taken

    // Whether the inhibit is wanted; the calls follow as the answers come.
    void take();
    void release();
    bool isHeld() const { return m_cookie.has_value(); }

signals:
    void heldChanged(bool held);

private:
    void call(const QString &method, const QVariantList &args);
    void answered(const QString &method, const QDBusMessage &reply);

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_asking = false; // an Inhibit is under way
    std::optional<uint> m_cookie;
    bool m_refusalLogged = false;
};

} // namespace kadrel
