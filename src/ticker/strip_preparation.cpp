/*
 * Turns a job into finished pixels: the line is rendered, fitted to the job's height and, if there
 * is a key, given a second, keyed image. Running out of memory at any of these steps ends in
 * std::bad_alloc, so a returned strip has both images.
 */
#include "strip_preparation.h"

#include "colour_key.h"
#include "strip_memory.h"

#include <QPainter>

#include <new>

namespace kadrel {

bool StripJob::operator==(const StripJob &other) const
{
    // The outline colour counts when there is an outline: at width 0, jobs that differ in it alone
    // are equal.
    return text == other.text && style.font == other.style.font && style.colour == other.style.colour
           && style.background == other.style.background && style.outlineWidthPx == other.style.outlineWidthPx
           && (style.outlineWidthPx == 0 || style.outlineColour == other.style.outlineColour)
           && style.letterGapPx == other.style.letterGapPx && heightPx == other.heightPx && key == other.key;
}

PreparedStrip StripPreparation::prepare(const StripJob &job)
{
    RenderedLine line = LineRenderer::render(job.text, job.style);
    if (line.image.isNull())
        throw std::bad_alloc();
    if (line.image.height() != job.heightPx) {
        // The strip keeps the height taken before the tariff: a taller tariff font is cut, a smaller one padded.
        QImage strip = stripmemory::image(line.image.width(), job.heightPx, QImage::Format_RGB32);
        if (strip.isNull())
            throw std::bad_alloc();
        strip.fill(job.style.background);
        // The temporary painter ends with this statement, before the image is shared.
        QPainter(&strip).drawImage(0, 0, line.image);
        line.image = strip;
    }
    PreparedStrip prepared{line.image, line.image, line.widthPx};
    if (job.key) {
        prepared.forPainting = colourKeyedStrip(line.image, *job.key);
        if (prepared.forPainting.isNull())
            throw std::bad_alloc();
    }
    return prepared;
}

StripJob StripPreparation::forAnotherThread(StripJob job)
{
    // Going through text gives a QFont built from scratch instead of a shared copy.
    QFont font;
    font.fromString(job.style.font.toString());
    job.style.font = font;
    return job;
}

} // namespace kadrel
