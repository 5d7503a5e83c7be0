#pragma once

// The public screen as a whole: every output window of the program (the
// string with its icon and clock, clips, capture, web pages and movies). While
// one of them shows on a screen, the screen is kept from blanking — the X
// server's screen saver and DPMS held off, the session's screen-saver inhibit
// taken — unless key::LeaveBlankingAlone is on; and a pointer that rests over
// one of them for PointerRest::restMs is hidden until it moves. The operator's
// windows (settings, panel, dialogs) keep their pointer.

#include "pointer_rest.h"

#include "common/context.h"
#include "platform/screen_saver_inhibit.h"
#include "platform/x11_blanking_hold.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

namespace kadrel {

class Timer;

class PublicScreen : public QObject {
    Q_OBJECT
public:
    // Looks at the pointer this often while the public screen shows.
    static constexpr qint64 pointerLookMs = 250;

    PublicScreen(Context &context, QDBusConnection bus, QObject *parent = nullptr);
    ~PublicScreen() override;

    bool isShowing() const { return m_showing; }
    bool isPointerHidden() const { return m_pointerHidden; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update(); // after a public window was shown, hidden or moved, or the setting changed
    void lookAtPointer();
    void setPointerHidden(bool hidden);

    Context &m_context;
    X11BlankingHold m_x11;
    ScreenSaverInhibit m_inhibit;
    PointerRest m_rest;
    std::unique_ptr<Timer> m_pointerTimer;
    bool m_showing = false;
    bool m_pointerHidden = false;
    bool m_updateQueued = false;
};

} // namespace kadrel
