#pragma once

// Renders one line of the running string (or the clock caption) into an
// image, once: each character at x, then x += its advance + the letter gap;
// with an outline, the glyph path is stroked under the glyph; the whole cell
// is filled with the background first. Lines are cut at maxWidthPx.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace kadrel {

struct LineStyle {
    QFont font;
    QColor colour;
    QColor background;
    int outlineWidthPx = 0; // 0: no outline
    QColor outlineColour;
    int letterGapPx = 0;
};

// Widths are sums of a line's advances and letter gaps, which an int does not hold.
struct RenderedLine {
    QImage image;       // heightPx high, min(widthPx, maxWidthPx) wide (at least 1)
    qint64 widthPx = 0; // x reached after the last character and its gap (the line width)
    int heightPx = 0;   // lineHeight of the font
};

inline constexpr int stripWidthPx = 25000;

class LineRenderer {
public:
    static int textHeight(const QFont &font);
    // A line's height in that font, and so the strip's and the ticker window's: text height + 5.
    static int lineHeight(const QFont &font);
    // Sum over the first n characters of (advance + letter gap): where character n starts.
    static qint64 prefixWidth(const QString &text, qsizetype n, const LineStyle &style);
    static RenderedLine render(const QString &text, const LineStyle &style, int maxWidthPx = stripWidthPx);
};

} // namespace kadrel
