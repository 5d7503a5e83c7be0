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

struct OutlineSprite {
    QImage image;
    QPoint offset; // of the image's top left from the character's origin
};

// Stroking a glyph path costs far more than blitting its pixels, and the
// lines of a block use few distinct characters: outlines are kept across
// lines, per font, pen and character. Integer offsets keep the blitted
// pixels identical to a direct fill.
const OutlineSprite &outlineSprite(QChar character, const LineStyle &style, int baseline)
{
    static QHash<QString, OutlineSprite> cache;
    const QString cacheKey = style.font.key() + u'|' + QString::number(style.outlineWidthPx) + u'|'
                             + QString::number(style.outlineColour.rgba()) + u'|' + character;
    auto found = cache.constFind(cacheKey);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() >= 4096)
        cache.clear();
    QPainterPathStroker stroker(QPen(style.outlineColour, style.outlineWidthPx, Qt::SolidLine, Qt::RoundCap,
                                     Qt::RoundJoin));
    QPainterPath glyph;
    glyph.addText(0, baseline, style.font, QString(character));
    QPainterPath stroke = stroker.createStroke(glyph);
    stroke.setFillRule(Qt::WindingFill);
    const QRect bounds = stroke.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    OutlineSprite sprite{QImage(std::max(1, bounds.width()), std::max(1, bounds.height()),
                                QImage::Format_ARGB32_Premultiplied),
                         bounds.topLeft()};
    sprite.image.fill(Qt::transparent);
    if (!stroke.isEmpty()) {
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        painter.fillPath(stroke, style.outlineColour);
    }
    return *cache.insert(cacheKey, sprite);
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
        // The outlines lie under all glyphs. Each character's outline is
        // stroked and rasterised once and then blitted wherever it stands.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (positions[size_t(i)] >= imageWidth)
                break;
            const OutlineSprite &sprite = outlineSprite(text.at(i), style, baseline);
            painter.drawImage(sprite.offset + QPoint(positions[size_t(i)], 0), sprite.image);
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
