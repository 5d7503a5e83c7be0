/*
 * Keeps a frameless topmost window whose frame and alpha channel can be switched at run time. Both
 * switches replace the native window, so each notes the visibility, shows the window again if
 * needed and holds m_recreating meanwhile; subclasses read that through isRecreating(). Painting
 * goes through paintBackground() and forPainting(), which both follow isKeyed().
 */
#include "output_window.h"

#include "colour_key.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QtDebug>

namespace kadrel {

namespace {

const char *const borderOnText = "Включить бордер";
const char *const borderOffText = "Отключить бордер";

// Part of both flag sets, because setWindowFlags() replaces all flags at once and would otherwise
// drop these two.
constexpr Qt::WindowFlags keptFlags = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
constexpr Qt::WindowFlags borderlessFlags = Qt::Tool | Qt::FramelessWindowHint | keptFlags;
constexpr Qt::WindowFlags borderedFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint | keptFlags;

} // namespace

OutputWindow::OutputWindow(const QString &caption, const QString &borderOnName, const QString &borderOffName,
                           QWidget *parent)
    : QWidget(parent, borderlessFlags)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    m_menu = new QMenu(this);
    QAction *on = m_menu->addAction(QString::fromUtf8(borderOnText));
    on->setObjectName(borderOnName);
    connect(on, &QAction::triggered, this, [this] { setBorder(Border::On); });
    QAction *off = m_menu->addAction(QString::fromUtf8(borderOffText));
    off->setObjectName(borderOffName);
    connect(off, &QAction::triggered, this, [this] { setBorder(Border::Off); });
}

void OutputWindow::setBackground(const QColor &colour)
{
    if (m_background == colour)
        return;
    m_background = colour;
    update();
}

// The compositor is probed only here, so one that starts or stops later counts from the next call.
// The log line is given once per process, not once per window, since told is static.
void OutputWindow::setColourKey(std::optional<QColor> key)
{
    m_key = key;
    m_compositing = m_key && compositingAvailable();
    if (m_key && !m_compositing) {
        static bool told = false;
        if (!told)
            qInfo("No compositing manager runs: the string's windows stay opaque (no transparent background).");
        told = true;
    }
    // An alpha channel costs a clear of every painted pixel: the window has one only while keyed.
    if (testAttribute(Qt::WA_TranslucentBackground) != m_compositing) {
        // Read before hide(), which would make it false.
        const bool visible = isVisible();
        m_recreating = true;
        // The alpha channel is chosen when the native window is created, so an existing one has to
        // go before the attribute changes. Without a handle the attribute alone is enough.
        if (windowHandle()) {
            hide();
            destroy();
        }
        setAttribute(Qt::WA_TranslucentBackground, m_compositing);
        if (visible)
            show();
        m_recreating = false;
    }
    emit colourKeyChanged();
    update();
}

void OutputWindow::moveAboveScreen()
{
    // With a height of 60 the top becomes -260, which puts the lower edge at -200.
    setTop(-height() - aboveScreenMarginPx);
}

void OutputWindow::showAndRaise()
{
    show();
    raise();
}

void OutputWindow::setBorder(Border border)
{
    if (m_border == border)
        return;
    m_border = border;
    // setWindowFlags() hides a visible widget, so the visibility is taken first and restored
    // afterwards.
    const bool visible = isVisible();
    m_recreating = true;
    setWindowFlags(border == Border::On ? borderedFlags : borderlessFlags);
    if (visible)
        show();
    m_recreating = false;
    // Called last, when the window is frameless, shown again if it was visible, and no longer
    // marked as recreating.
    if (border == Border::Off)
        borderRemoved();
}

void OutputWindow::paintBackground(QPainter &painter, const QRegion &region) const
{
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode replaces the pixels including their alpha; with the default blending a
    // transparent fill would leave the old content standing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // isKeyed() comes first because it guarantees that m_key holds a value. rgb() leaves alpha out
    // of the comparison.
    const bool keyedOut = isKeyed() && m_background.rgb() == m_key->rgb();
    const QColor fill = keyedOut ? QColor(Qt::transparent) : m_background;
    for (const QRect &rect : region)
        painter.fillRect(rect, fill);
    painter.setCompositionMode(mode);
}

QImage OutputWindow::forPainting(const QImage &image) const
{
    if (image.isNull() || !isKeyed())
        return image;
    return colourKeyed(image, *m_key);
}

void OutputWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // popup(), not exec(): the string keeps running while the menu is open.
    m_menu->popup(event->globalPos());
    event->accept();
}

} // namespace kadrel
