#pragma once

// A line's plan: what the settings and the line's tariff make of one line of
// the string — its text, look, strip height, pause and short stop. Worked out
// without touching the engine, the windows or the block, so the line that
// starts and the line prepared ahead of it are planned by the same rules:
// equal inputs give equal plans.

#include "line_look.h"
#include "strip_preparation.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace kadrel {

class Fields;

enum class PauseTiming {
    TimerTick, // accelerator off: pauses last whole timer ticks
    Exact,     // accelerator on: pauses exact to the millisecond
};

// What the line before left in force; a tariff step that fails leaves its part of it as it was.
struct LineInForce {
    QFont font; // also the font the strip height is taken from, before the line's own tariff
    QColor colour;
    int delayMs = 0;
};

// One line to plan.
struct LineInput {
    QString text;       // as shown (LinePlan::textOf)
    QString tariff;     // the tariff line, corrected (tariff::corrected)
    LineInForce before; // what the line before left in force
    Outline outline = Outline::Off;
    int windowWidthPx = 0;     // where the line enters, and what the stop point is measured in
    std::optional<QColor> key; // the colour made transparent for painting, if any
};

// The short stop of a line with a stop tariff.
struct LineStop {
    qint64 offsetPx = 0;          // where the marker starts within the line
    qint64 marginPx = 0;          // travel before the marker would pass the stop point
    std::optional<qint64> holdUs; // none while the hold field is no number
};

struct LinePlan {
    // A line is read by people walking by: a longer one is cut to this many characters.
    static constexpr qsizetype maxShownChars = 2000;
    static constexpr qint64 timerTickUs = 15625; // the default timer tick the pauses were tuned on

    StripJob strip; // the text, its style and the strip's height: what the pixels depend on
    QFont font;     // the drawing font and colour in force for the line
    QColor colour;
    int delayMs = 0;
    std::optional<LineStop> stop; // with a stop tariff
    // A tariff step that failed: the steps after it are skipped and the line before's values stay.
    QString tariffFault;
    // The style could not be built (a colour that is no number): the line is not drawn and has no offset.
    QString drawingFault;

    // Both plans give the same pixels, so a strip prepared for one serves the other: a line prepared
    // ahead is used when its plan draws like the plan of the line when it comes.
    bool drawsLike(const LinePlan &other) const { return strip == other.strip; }
    bool isClean() const { return tariffFault.isEmpty() && drawingFault.isEmpty(); }

    static LinePlan of(const Fields &fields, const LineInput &line);

    // The text a line of the block shows, before it is cut: its first character (the icon
    // selector) dropped and one space appended; an empty line shows nothing.
    static QString textOf(const QString &blockLine);
    // Cut to maxShownChars; a pair of UTF-16 halves stays whole.
    static QString cut(const QString &text);
    // The pause after every move: below 1 ms counts as 1 ms; with PauseTiming::TimerTick rounded up
    // to whole timer ticks.
    static qint64 pauseUs(int delayMs, PauseTiming timing);
    // How far a strip that entered at windowWidthPx still travels before a marker offsetPx into it
    // passes the stop point.
    static qint64 stopMarginPx(const Fields &fields, int windowWidthPx, qint64 offsetPx);
    // The short stop's hold; throws the conversion error when its field is no number.
    static qint64 stopHoldUs(const Fields &fields);
    // The same, none when its field is no number.
    static std::optional<qint64> stopHoldUsIfValid(const Fields &fields);
};

} // namespace kadrel
