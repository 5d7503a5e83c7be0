#pragma once

// A line's strip, prepared once: rendered at the strip's height and, for a
// keyed window, made transparent where it has the key colour. Safe on any
// thread, so the next line is prepared ahead on a worker.

#include "line_renderer.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

namespace kadrel {

// Everything a line's pixels depend on: equal jobs give equal strips.
struct StripJob {
    QString text;
    LineStyle style;
    int heightPx = 0;          // the strip's height; the rendered line is cut or padded to it
    std::optional<QColor> key; // the colour made transparent for painting, if any
    bool operator==(const StripJob &other) const;
};

struct PreparedStrip {
    QImage image;       // as rendered, in the background colour
    QImage forPainting; // keyed when the job had a key, else the same image
    qint64 widthPx = 0; // the line width
};

class StripPreparation {
public:
    // Renders and keys a line's strip. Throws std::bad_alloc when memory runs out.
    static PreparedStrip prepare(const StripJob &job);
    // The job with a font of its own, for another thread: a font shared with the UI thread would share
    // its font engine state.
    static StripJob forAnotherThread(StripJob job);
};

} // namespace kadrel
