/*
 * Turns a line's planned moves into segments of steady glide and reads the strip's place back from
 * them for a given moment. appendLineMotion adds the segments in time order; leftAt and
 * placementAt pick the one that holds and work out the left edge from its start, speed and end.
 * ScaledStrips copies a timeline with pixels and speeds scaled and times unchanged.
 */
#include "motion_timeline.h"

#include <algorithm>
#include <cmath>

namespace kadrel {

namespace {

const MotionSegment *segmentAt(const std::vector<MotionSegment> &segments, qint64 monotonicUs)
{
    if (segments.empty())
        return nullptr;
    // Finds the first segment starting after the moment; the one before it holds. With starts at 0
    // and 100, moment 100 gives the second.
    const auto after = std::upper_bound(segments.begin(), segments.end(), monotonicUs,
                                        [](qint64 us, const MotionSegment &s) { return us < s.fromUs; });
    return after == segments.begin() ? &segments.front() : &*(after - 1);
}

double leftIn(const MotionSegment &segment, qint64 monotonicUs)
{
    const qint64 sinceUs = std::max<qint64>(0, monotonicUs - segment.fromUs);
    // The end caps the glide: from 100 at 0.001 px per µs with end 99, the edge is 99.5 after 500
    // µs and 99 from 1000 µs on.
    return std::max(segment.endLeftPx, segment.leftPx - segment.pxPerUs * double(sinceUs));
}

} // namespace

double MotionTimeline::leftAt(qint64 monotonicUs) const
{
    const MotionSegment *segment = segmentAt(segments, monotonicUs);
    return segment ? leftIn(*segment, monotonicUs) : 0;
}

StripPlacement MotionTimeline::placementAt(qint64 monotonicUs) const
{
    const MotionSegment *segment = segmentAt(segments, monotonicUs);
    if (!segment || segment->strip < 0 || segment->strip >= int(strips.size())
        || strips[size_t(segment->strip)].image.isNull())
        return {};
    // Far outside the window a line paints nothing wherever it stands.
    const double left = std::clamp(leftIn(*segment, monotonicUs), -double(1 << 30), double(1 << 30));
    return {segment->strip, int(std::lround(left))};
}

qint64 appendLineMotion(std::vector<MotionSegment> &segments, const LineMotion &line)
{
    const double step = line.stepPx;
    // From 100 with end 0 and step 30, 4 moves lead to -20, and the glide may run on to -50.
    const qint64 movesToEnd = line.leftPx <= line.endPx ? 0 : qint64(std::ceil((line.leftPx - line.endPx) / step));
    // The strip glides on past its last move toward one that never comes (the iteration then brings
    // the next line): it is off the window by then, and the frames keep a steady pace to the change.
    const double endLeftPx = line.leftPx - double(movesToEnd + 1) * step;
    const double pxPerUs = step / double(line.pauseUs);
    const auto add = [&](qint64 fromUs, double leftPx, double speed, double endLeft) {
        segments.push_back({fromUs, leftPx, speed, endLeft, line.strip});
    };
    if (line.holding) {
        add(line.lastMoveUs, line.leftPx, 0, line.leftPx);
        // The move that ends the hold happens at dueUs, so the strip starts there one step further
        // left.
        add(line.dueUs, line.leftPx - step, pxPerUs, endLeftPx);
        return line.dueUs + movesToEnd * line.pauseUs;
    }
    // Moves before a halt: the iteration that takes the margin below 0 halts instead of moving.
    std::optional<qint64> movesToHalt;
    if (line.stopMarginPx) {
        // A margin of 65 with step 30 allows 2 moves, leaving 5; the third iteration halts. The
        // step counts in whole pixels here, so it has to be at least 1.
        const qint64 moves = *line.stopMarginPx < 0 ? 0 : *line.stopMarginPx / qint64(step);
        if (moves < movesToEnd)
            movesToHalt = moves;
    }
    const bool movesAtDue = movesToHalt.value_or(1) > 0;
    const qint64 spanUs = line.dueUs - line.lastMoveUs;
    // If the halt comes at dueUs, the strip stands until then. A span of 0 gets speed 0 instead of
    // a division by zero.
    add(line.lastMoveUs, line.leftPx, movesAtDue && spanUs > 0 ? step / double(spanUs) : 0,
        movesAtDue ? line.leftPx - step : line.leftPx);
    if (!movesToHalt) {
        if (movesToEnd > 0)
            add(line.dueUs, line.leftPx - step, pxPerUs, endLeftPx);
        return line.dueUs + movesToEnd * line.pauseUs;
    }
    const qint64 k = *movesToHalt;
    // The last of the k moves falls at dueUs + (k - 1) pauses, so the strip already stands for one
    // pause before the halting iteration.
    if (k > 0)
        add(line.dueUs, line.leftPx - step, pxPerUs, line.leftPx - double(k) * step);
    // With k = 2, a pause of 10000 and a hold of 500000, the string moves again 520000 after
    // dueUs.
    const qint64 resumeUs = line.dueUs + k * line.pauseUs + line.holdUs;
    add(resumeUs, line.leftPx - double(k + 1) * step, pxPerUs, endLeftPx);
    return resumeUs + (movesToEnd - k) * line.pauseUs;
}

std::shared_ptr<const MotionTimeline> ScaledStrips::scaled(const std::shared_ptr<const MotionTimeline> &timeline,
                                                           double scale)
{
    if (!timeline || scale == 1) {
        m_kept.clear();
        return timeline;
    }
    if (scale != m_scale)
        m_kept.clear();
    m_scale = scale;
    auto result = std::make_shared<MotionTimeline>(*timeline);
    std::vector<Kept> kept;
    for (TimelineStrip &strip : result->strips) {
        if (strip.image.isNull())
            continue;
        // Unchanged copies of an image share its cacheKey, so a strip that appears again in a
        // later timeline finds its scaled image.
        const qint64 key = strip.image.cacheKey();
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [key](const Kept &k) { return k.source == key; });
        QImage image = found != m_kept.end() ? found->image
                                             : strip.image.scaled(int(std::lround(strip.image.width() * scale)),
                                                                  int(std::lround(strip.image.height() * scale)),
                                                                  Qt::IgnoreAspectRatio, Qt::FastTransformation);
        kept.push_back({key, image});
        strip.image = std::move(image);
    }
    // Drops the scaled images of strips this timeline no longer has.
    m_kept = std::move(kept);
    for (MotionSegment &segment : result->segments) {
        segment.leftPx *= scale;
        segment.pxPerUs *= scale;
        segment.endLeftPx *= scale;
    }
    return result;
}

} // namespace kadrel
