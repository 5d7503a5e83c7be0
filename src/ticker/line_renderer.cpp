#include "line_renderer.h"

#include "strip_memory.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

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

// A glyph's place on the image; far outside it, a place that still draws nothing.
int drawX(qint64 positionPx)
{
    return int(std::clamp<qint64>(positionPx, -(qint64(1) << 24), qint64(1) << 24));
}

struct Sprite {
    QImage image;
    QPoint offset; // of the image's top left from the character's origin
};

// Drawing a glyph (large sizes are drawn as paths) or stroking its outline
// costs far more than blitting its pixels, and the lines of a block use few
// distinct characters: both are rasterised once and kept across lines, per
// font, colour, pen and character. Integer offsets keep the blitted pixels
// identical to drawing in place. Lines are rendered on the UI thread and on
// the worker that prepares them ahead: each thread keeps its own caches.
using SpriteCache = QHash<QString, Sprite>;

// Rasterises a sprite the cache does not hold yet and keeps it.
const Sprite &rasteriseAndKeep(SpriteCache &cache, const QString &cacheKey, const QRect &bounds,
                               const std::function<void(QPainter &)> &draw)
{
    if (cache.size() >= 4096)
        cache.clear();
    Sprite sprite{
        QImage(std::max(1, bounds.width()), std::max(1, bounds.height()), QImage::Format_ARGB32_Premultiplied),
        bounds.topLeft()};
    sprite.image.fill(Qt::transparent);
    {
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(-bounds.topLeft());
        draw(painter);
    }
    return *cache.insert(cacheKey, sprite);
}

QString styleKey(const LineStyle &style, QChar character)
{
    return style.font.key() + u'|' + QString::number(style.colour.rgba()) + u'|' + QString::number(style.outlineWidthPx)
           + u'|' + QString::number(style.outlineColour.rgba()) + u'|' + character;
}

const Sprite &outlineSprite(QChar character, const LineStyle &style, int baseline)
{
    thread_local SpriteCache cache;
    const QString cacheKey = styleKey(style, character);
    if (auto found = cache.constFind(cacheKey); found != cache.constEnd())
        return *found;
    QPainterPathStroker stroker(
        QPen(style.outlineColour, style.outlineWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath glyph;
    glyph.addText(0, baseline, style.font, QString(character));
    QPainterPath stroke = stroker.createStroke(glyph);
    stroke.setFillRule(Qt::WindingFill);
    return rasteriseAndKeep(cache, cacheKey, stroke.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1),
                            [&](QPainter &painter) { painter.fillPath(stroke, style.outlineColour); });
}

const Sprite &glyphSprite(QChar character, const LineStyle &style, int baseline)
{
    thread_local SpriteCache cache;
    const QString cacheKey = styleKey(style, character);
    if (auto found = cache.constFind(cacheKey); found != cache.constEnd())
        return *found;
    const QFontMetrics metrics(style.font, measuringDevice());
    const QRect bounds = metrics.boundingRect(character).translated(0, baseline).adjusted(-2, -2, 2, 2);
    return rasteriseAndKeep(cache, cacheKey, bounds, [&](QPainter &painter) {
        painter.setFont(style.font);
        painter.setPen(style.colour);
        painter.drawText(0, baseline, QString(character));
    });
}

} // namespace

int LineRenderer::textHeight(const QFont &font)
{
    return QFontMetrics(font, measuringDevice()).height();
}

int LineRenderer::lineHeight(const QFont &font)
{
    return textHeight(font) + 5;
}

qint64 LineRenderer::prefixWidth(const QString &text, qsizetype n, const LineStyle &style)
{
    const QFontMetrics metrics(style.font, measuringDevice());
    qint64 x = 0;
    const qsizetype count = std::clamp<qsizetype>(n, 0, text.size());
    for (qsizetype i = 0; i < count; ++i)
        x += advanceOf(metrics, text.at(i)) + qint64(style.letterGapPx);
    return x;
}

RenderedLine LineRenderer::render(const QString &text, const LineStyle &style, int maxWidthPx)
{
    const QFontMetrics metrics(style.font, measuringDevice());
    RenderedLine line;
    line.heightPx = lineHeight(style.font);

    std::vector<qint64> positions;
    positions.reserve(size_t(text.size()));
    qint64 x = 0;
    for (QChar character : text) {
        positions.push_back(x);
        x += advanceOf(metrics, character) + qint64(style.letterGapPx);
    }
    line.widthPx = x;

    const int imageWidth = int(std::clamp<qint64>(line.widthPx, 1, std::max(1, maxWidthPx)));
    line.image = stripmemory::image(imageWidth, line.heightPx, QImage::Format_RGB32);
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
            const Sprite &sprite = outlineSprite(text.at(i), style, baseline);
            painter.drawImage(sprite.offset + QPoint(drawX(positions[size_t(i)]), 0), sprite.image);
        }
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (positions[size_t(i)] >= imageWidth)
            break;
        const Sprite &sprite = glyphSprite(text.at(i), style, baseline);
        painter.drawImage(sprite.offset + QPoint(drawX(positions[size_t(i)]), 0), sprite.image);
    }
    return line;
}

} // namespace kadrel
