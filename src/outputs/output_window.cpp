#include "output_window.h"

#include "output_table.h"
#include "platform/x11_stacking.h"
#include "settings/fields.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QWindow>

namespace kadrel {

namespace {

const char *const borderOnText = "Включить бордер";
const char *const borderOffText = "Отключить бордер";

Qt::WindowFlags flagsFor(ScreenRole role, Border border)
{
    // An output is a plain top-level window: a tool window would be transient
    // for the program and so kept above its settings window.
    if (role == ScreenRole::Output)
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    const Qt::WindowFlags kept = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (border == Border::Off)
        return Qt::Tool | Qt::FramelessWindowHint | kept;
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
           | Qt::CustomizeWindowHint | kept;
}

} // namespace

OutputWindow::OutputWindow(Fields &fields, Setup setup, QWidget *parent)
    : QWidget(parent, flagsFor(setup.role, Border::Off)), m_fields(fields), m_rectangle(setup.rectangle),
      m_role(setup.role), m_stacking(setup.stacking), m_leftOrigin(setup.leftOrigin)
{
    setWindowTitle(setup.caption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    if (m_role == ScreenRole::Output)
        return;
    m_menu = new QMenu(this);
    QAction *on = m_menu->addAction(QString::fromUtf8(borderOnText));
    on->setObjectName(setup.borderOnName);
    connect(on, &QAction::triggered, this, [this] { setBorder(Border::On); });
    QAction *off = m_menu->addAction(QString::fromUtf8(borderOffText));
    off->setObjectName(setup.borderOffName);
    connect(off, &QAction::triggered, this, [this] { setBorder(Border::Off); });
}

OutputWindow::Setup OutputWindow::setupOf(QChar letter, X11Stacking *stacking)
{
    const OutputKind *kind = findOutputKind(letter);
    Q_ASSERT(kind && kind->caption);
    if (!kind)
        return {};
    return {.caption = QString::fromUtf8(kind->caption), .rectangle = kind->rectangle, .stacking = stacking};
}

void OutputWindow::setBackground(const QColor &colour)
{
    if (m_background == colour)
        return;
    m_background = colour;
    update();
}

void OutputWindow::setTop(int topPx)
{
    setGeometry(geometry().x(), topPx, width(), height());
    if (!m_aboveScreen)
        return;
    m_aboveScreen = false;
    if (m_shownAboveScreen && !m_placing)
        setVisible(true);
}

void OutputWindow::placeFromSettings()
{
    const int originPx = m_leftOrigin ? m_leftOrigin->geometry().x() : 0;
    // A window shown above the screen maps again once its rectangle is whole (or a field failed).
    m_placing = true;
    const auto placed = qScopeGuard([this] {
        m_placing = false;
        if (m_shownAboveScreen && !m_aboveScreen)
            setVisible(true);
    });
    if (m_rectangle.top)
        setTop(m_fields.integer(m_rectangle.top));
    if (m_rectangle.left)
        setLeft(m_fields.integer(m_rectangle.left) + originPx);
    // Each edge as it is read: a field that fails leaves the ones before it applied.
    if (m_rectangle.width)
        resize(m_fields.integer(m_rectangle.width), height());
    if (m_rectangle.height)
        resize(width(), m_fields.integer(m_rectangle.height));
}

void OutputWindow::storeRectangle()
{
    const int originPx = m_leftOrigin ? m_leftOrigin->geometry().x() : 0;
    // A rectangle key is a number field (the media rectangles) or a text field
    // read as a number (the string's windows); each is written as what it is.
    const auto store = [this](WholeNumberKey key, int value) {
        if (key)
            m_fields.setInteger(key, value);
    };
    store(m_rectangle.top, geometry().y());
    store(m_rectangle.left, geometry().x() - originPx);
    store(m_rectangle.width, width());
    store(m_rectangle.height, height());
}

void OutputWindow::moveAboveScreen(int marginPx)
{
    setGeometry(geometry().x(), -height() - marginPx, width(), height());
    m_aboveScreen = true;
    if (isVisible()) {
        QWidget::setVisible(false);
        m_shownAboveScreen = true;
    }
}

void OutputWindow::setVisible(bool visible)
{
    if (visible && m_aboveScreen) {
        m_shownAboveScreen = true;
        return;
    }
    m_shownAboveScreen = false;
    if (visible && !isVisible()) {
        // Qt marks the position as user-set only when the native window's geometry is set before
        // its first map; a window created early (to embed a player) or already at its rectangle
        // would otherwise be placed by the window manager.
        create();
        if (QWindow *window = windowHandle(); window && !geometry().isEmpty())
            window->setGeometry(geometry());
        // Where it stands among the other windows is settled before the first frame shows it.
        if (m_stacking && m_role == ScreenRole::String)
            m_stacking->addStringWindow(winId());
        else if (m_stacking)
            m_stacking->stackBelowString(winId());
    }
    QWidget::setVisible(visible);
}

void OutputWindow::showAndRaise()
{
    show();
    if (m_role == ScreenRole::Output && m_stacking && m_stacking->stackBelowString(winId()))
        return;
    raise();
}

void OutputWindow::recreate(const std::function<void()> &change)
{
    const bool visible = isVisible();
    m_recreating = true;
    change();
    if (visible)
        show();
    m_recreating = false;
}

void OutputWindow::setBorder(Border border)
{
    if (m_border == border)
        return;
    m_border = border;
    recreate([this, border] { setWindowFlags(flagsFor(m_role, border)); });
    if (border == Border::Off)
        borderRemoved();
}

void OutputWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu) {
        event->ignore();
        return;
    }
    // popup(), not exec(): the string keeps running while the menu is open.
    m_menu->popup(event->globalPos());
    event->accept();
}

} // namespace kadrel
