#include "line_renderer.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadrel {

namespace {

// Text is measured on an image, the kind of device it is drawn on, so the
// measured widths are the drawn ones.
const QPaintDevice *measuringDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return &device;
}

int advanceOf(const QFontMetrics &metrics, QChar character)
{
    return metrics.horizontalAdvance(character);
}

} // namespace

int LineRenderer::textHeight(const QFont &font)
{
    return QFontMetrics(font, measuringDevice()).height();
}

int LineRenderer::prefixWidth(const QString &text, int n, const LineStyle &style)
{
    const QFontMetrics metrics(style.font, measuringDevice());
    int x = 0;
    const int count = std::clamp(n, 0, int(text.size()));
    for (int i = 0; i < count; ++i)
        x += advanceOf(metrics, text.at(i)) + style.letterGapPx;
    return x;
}

RenderedLine LineRenderer::render(const QString &text, const LineStyle &style, int maxWidthPx)
{
    const QFontMetrics metrics(style.font, measuringDevice());
    RenderedLine line;
    line.heightPx = metrics.height() + 5;

    std::vector<int> positions;
    positions.reserve(size_t(text.size()));
    int x = 0;
    for (QChar character : text) {
        positions.push_back(x);
        x += advanceOf(metrics, character) + style.letterGapPx;
    }
    line.widthPx = x;

    const int imageWidth = std::max(1, std::min(line.widthPx, std::max(1, maxWidthPx)));
    line.image = QImage(imageWidth, line.heightPx, QImage::Format_RGB32);
    if (line.image.isNull())
        return line; // out of memory: the caller reports it
    line.image.fill(style.background);

    QPainter painter(&line.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(style.font);
    const int baseline = metrics.ascent();

    if (style.outlineWidthPx > 0) {
        // Each distinct character's outline is stroked and rasterised once, then
        // blitted wherever the character stands: stroking and filling one path
        // per character of a long line costs far more. Integer offsets keep the
        // blitted pixels identical to a direct fill. The outlines lie under all glyphs.
        QPainterPathStroker stroker(QPen(style.outlineColour, style.outlineWidthPx, Qt::SolidLine, Qt::RoundCap,
                                         Qt::RoundJoin));
        struct Sprite {
            QImage image;
            QPoint offset;
        };
        QHash<QChar, Sprite> outlines;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (positions[size_t(i)] >= imageWidth)
                break;
            auto outline = outlines.find(text.at(i));
            if (outline == outlines.end()) {
                QPainterPath glyph;
                glyph.addText(0, baseline, style.font, QString(text.at(i)));
                QPainterPath stroke = stroker.createStroke(glyph);
                stroke.setFillRule(Qt::WindingFill);
                const QRect bounds = stroke.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
                Sprite sprite{QImage(std::max(1, bounds.width()), std::max(1, bounds.height()),
                                     QImage::Format_ARGB32_Premultiplied),
                              bounds.topLeft()};
                sprite.image.fill(Qt::transparent);
                if (!stroke.isEmpty()) {
                    QPainter spritePainter(&sprite.image);
                    spritePainter.setRenderHint(QPainter::Antialiasing);
                    spritePainter.translate(-bounds.topLeft());
                    spritePainter.fillPath(stroke, style.outlineColour);
                }
                outline = outlines.insert(text.at(i), sprite);
            }
            painter.drawImage(outline->offset + QPoint(positions[size_t(i)], 0), outline->image);
        }
    }
    painter.setPen(style.colour);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (positions[size_t(i)] >= imageWidth)
            break;
        painter.drawText(positions[size_t(i)], baseline, QString(text.at(i)));
    }
    return line;
}

} // namespace kadrel
