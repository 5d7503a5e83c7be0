#pragma once

// What the engine hands the frame thread: the string's motion from a moment
// on, as far as it is planned — the line on screen and the line after it
// (prepared ahead), each as segments of steady motion: where the strip's left
// edge stands at a moment, how fast it goes left, and where it stops going (a
// short stop's halt, the line's end). A frame is placed from the timeline
// alone, so the frames go on through a busy UI thread, across a halt or a
// line change planned before it. Immutable once published; shared between
// the threads.

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace kadrel {

struct MotionSegment {
    qint64 fromUs = 0;    // the segment holds from this moment until the next one's
    double leftPx = 0;    // the strip's left edge at fromUs
    double pxPerUs = 0;   // leftward; 0 while the string stands
    double endLeftPx = 0; // the strip goes no further left within the segment
    int strip = -1;       // index into MotionTimeline::strips; -1: the background alone
};

struct TimelineStrip {
    QImage image;     // as painted (Format_RGB32 for an opaque window)
    quint64 line = 0; // the engine's serial number of the line
};

struct StripPlacement {
    int strip = -1; // -1: nothing but the background
    int leftPx = 0;
};

struct MotionTimeline {
    std::vector<TimelineStrip> strips;
    std::vector<MotionSegment> segments; // in order of fromUs
    // When the iteration that brings the next line is due (prepared ahead or not); none while the
    // string does not run.
    std::optional<qint64> nextLineUs;

    // The strip and its left edge for a frame seen at that moment; before the first segment, where that
    // one begins; an empty timeline shows the background.
    StripPlacement placementAt(qint64 monotonicUs) const;
    // The exact left edge, as placementAt rounds it.
    double leftAt(qint64 monotonicUs) const;
};

// A timeline drawn at another scale (device pixels on a scaled screen): the strips scaled as Qt draws
// an image on such a screen (each pixel taken as it is, no blending), the positions and speeds with
// them. Each strip is scaled once and kept while timelines show it.
class ScaledStrips {
public:
    // The timeline itself at scale 1.
    std::shared_ptr<const MotionTimeline> scaled(const std::shared_ptr<const MotionTimeline> &timeline, double scale);

private:
    struct Kept {
        qint64 source = 0; // cacheKey of the strip as published
        QImage image;
    };
    std::vector<Kept> m_kept;
    double m_scale = 1;
};

// One line's motion from its next iteration on, as the engine's iterations make it: a move of
// stepPx after each pause, a short stop's halt at the iteration that takes its margin below 0, the
// line's end once the strip stands at or beyond endPx.
struct LineMotion {
    int strip = -1;
    double leftPx = 0;     // where the strip stands now, after its last move
    qint64 lastMoveUs = 0; // the glide toward the next move starts here
    qint64 dueUs = 0;      // the next iteration, or, while holding, the move that ends the hold
    bool holding = false;
    double stepPx = 1;
    qint64 pauseUs = 1;
    double endPx = 0;
    std::optional<qint64> stopMarginPx; // window width + marker offset - stop point - distance so far
    qint64 holdUs = 0;
};

// Appends the segments of the line's motion (gliding between the moves); returns the moment of the
// iteration after its last move, which starts the next line.
qint64 appendLineMotion(std::vector<MotionSegment> &segments, const LineMotion &line);

} // namespace kadrel
