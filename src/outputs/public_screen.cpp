#include "public_screen.h"

#include "output_window.h"

#include "common/clock.h"
#include "settings/fields.h"
#include "settings/keys.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace kadrel {

namespace {

// An output window counts while it is visible on a screen: one moved above
// the screen (a held output) shows nothing.
bool showsOnScreen(const QWidget &window)
{
    if (!window.isVisible() || window.isMinimized())
        return false;
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(window.frameGeometry()))
            return true;
    return false;
}

bool anyPublicWindowShows()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<OutputWindow *>(window) && showsOnScreen(*window))
            return true;
    return false;
}

} // namespace

PublicScreen::PublicScreen(Context &context, QDBusConnection bus, QObject *parent)
    : QObject(parent), m_context(context), m_inhibit(std::move(bus)),
      m_pointerTimer(context.clock.createTimer(QStringLiteral("TimerPointer")))
{
    X11BlankingHold::restoreLeftOver();
    m_pointerTimer->setCallback([this] { lookAtPointer(); });
    qApp->installEventFilter(this);
    connect(&context.fields, &Fields::changed, this, [this](const QString &key) {
        if (key == QLatin1String(key::LeaveBlankingAlone))
            update();
    });
    update();
}

PublicScreen::~PublicScreen()
{
    qApp->removeEventFilter(this);
    setPointerHidden(false);
}

bool PublicScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // Counted once after the events of one turn of the loop (a window placed, then shown).
        if (!m_updateQueued && qobject_cast<OutputWindow *>(watched)) {
            m_updateQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_updateQueued = false;
                update();
            });
        }
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
        // The pointer shows again at its first move over one of the program's windows.
        if (m_pointerHidden)
            lookAtPointer();
        break;
    default:
        break;
    }
    return false;
}

void PublicScreen::update()
{
    m_showing = anyPublicWindowShows();
    if (m_showing && !m_context.fields.isOn(key::LeaveBlankingAlone)) {
        m_x11.hold();
        m_inhibit.take();
    } else {
        m_x11.release();
        m_inhibit.release();
    }
    if (m_showing && !m_pointerTimer->isActive())
        m_pointerTimer->start(pointerLookMs);
    if (!m_showing) {
        m_pointerTimer->stop();
        setPointerHidden(false);
    }
}

void PublicScreen::lookAtPointer()
{
    const QPoint position = QCursor::pos();
    const QWidget *under = QApplication::topLevelAt(position);
    const bool overPublic = qobject_cast<const OutputWindow *>(under) != nullptr;
    setPointerHidden(m_rest.look(position, overPublic, m_context.clock.monotonicMs()) == PointerRest::Pointer::Hidden);
}

void PublicScreen::setPointerHidden(bool hidden)
{
    if (hidden == m_pointerHidden)
        return;
    m_pointerHidden = hidden;
    // The override reaches every window of the program, the web views' and the
    // players' inner windows too, which keep cursors of their own; only public
    // windows lie under a pointer it hides.
    if (hidden)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kadrel
