/*
 * Keeps the colour key and paints by it. setColourKey decides whether the key can be in force and
 * gives the window an alpha channel to match; paintBackground and forPainting then follow isKeyed,
 * so they leave everything opaque without a compositor.
 */
#include "keyed_output_window.h"

#include "colour_key.h"
#include "platform/compositor_probe.h"

#include <QPainter>
#include <QtDebug>

namespace kadrel {

void KeyedOutputWindow::setColourKey(std::optional<QColor> key)
{
    m_key = key;
    // Probed at each call only; the answer holds until the key is set again.
    m_compositing = m_key && compositingAvailable();
    if (m_key && !m_compositing) {
        static bool told = false;
        if (!told)
            qInfo("No compositing manager runs: the string's window shows its letters alone through an X shape; "
                  "the clock and icon windows stay opaque (no transparent background).");
        told = true;
    }
    // An alpha channel costs a clear of every painted pixel: the window has one only while keyed.
    if (testAttribute(Qt::WA_TranslucentBackground) != m_compositing) {
        // The alpha channel is chosen when the native window is created, so the old one is
        // destroyed before the attribute changes.
        recreate([this] {
            if (windowHandle()) {
                hide();
                destroy();
            }
            setAttribute(Qt::WA_TranslucentBackground, m_compositing);
        });
    }
    emit colourKeyChanged();
    update();
}

void KeyedOutputWindow::paintBackground(QPainter &painter, const QRegion &region) const
{
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source replaces the pixels, alpha included; blending a transparent colour over them would
    // change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const bool keyedOut = isKeyed() && background().rgb() == m_key->rgb();
    const QColor fill = keyedOut ? QColor(Qt::transparent) : background();
    for (const QRect &rect : region)
        painter.fillRect(rect, fill);
    painter.setCompositionMode(mode);
}

QImage KeyedOutputWindow::forPainting(const QImage &image) const
{
    if (image.isNull() || !isKeyed())
        return image;
    return colourKeyed(image, *m_key);
}

} // namespace kadrel
