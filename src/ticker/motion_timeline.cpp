#include "motion_timeline.h"

#include <algorithm>
#include <cmath>

namespace kadrel {

namespace {

const MotionSegment *segmentAt(const std::vector<MotionSegment> &segments, qint64 monotonicUs)
{
    if (segments.empty())
        return nullptr;
    const auto after = std::upper_bound(segments.begin(), segments.end(), monotonicUs,
                                        [](qint64 us, const MotionSegment &s) { return us < s.fromUs; });
    return after == segments.begin() ? &segments.front() : &*(after - 1);
}

double leftIn(const MotionSegment &segment, qint64 monotonicUs)
{
    const qint64 sinceUs = std::max<qint64>(0, monotonicUs - segment.fromUs);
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

} // namespace kadrel
