#include "frame_core.h"

#include "common/clock.h"
#include "platform/frame_target.h"

#include <algorithm>

namespace kadrel {

FrameCore::FrameCore(const Clock &clock, double refreshHz)
    : m_clock(clock), m_pacer(FramePacer::periodForRate(refreshHz))
{
}

qint64 FrameCore::nowUs() const
{
    return m_clock.monotonicUs();
}

void FrameCore::restart()
{
    m_pacer.anchor(m_clock.monotonicUs());
    pause();
}

void FrameCore::pause()
{
    const std::lock_guard lock(m_mutex);
    m_late.pause();
}

qint64 FrameCore::frameMomentUs(qint64 nowUs, bool timed) const
{
    return timed ? m_pacer.frameMomentUs(nowUs) : nowUs;
}

bool FrameCore::step(FrameTarget &target, const MotionTimeline &timeline, const Picture &picture, bool repaint,
                     bool timed)
{
    qint64 momentUs = frameMomentUs(m_clock.monotonicUs(), timed);
    StripPlacement placement = timeline.placementAt(momentUs);
    const auto stripOf = [&](const StripPlacement &p) {
        return p.strip >= 0 ? timeline.strips[size_t(p.strip)] : TimelineStrip{};
    };
    SentFrame last = lastFrame();
    // A frame that shows what the last one showed is not sent again (a halt, a cleared strip).
    const bool send =
        repaint || stripOf(placement).image.cacheKey() != last.strip.cacheKey() || placement.leftPx != last.leftPx;
    if (send) {
        // The buffer first (it may wait for the display server), then the place for the refresh the
        // frame meets.
        if (!target.prepare(picture.size))
            return false;
        momentUs = std::max(momentUs, frameMomentUs(m_clock.monotonicUs(), timed));
        placement = timeline.placementAt(momentUs);
        // The whole window, strip and fill: a frame never depends on the one before it.
        target.paint(QRect(QPoint(0, 0), picture.size), stripOf(placement).image,
                     QPoint(placement.leftPx, picture.stripTopPx), picture.fill);
    }

    const qint64 doneUs = m_clock.monotonicUs();
    if (timed)
        m_pacer.frameSent(momentUs, doneUs);
    const std::lock_guard lock(m_mutex);
    if (send) {
        const TimelineStrip strip = stripOf(placement);
        m_sent = {strip.image, placement.leftPx, momentUs, m_sent.count + 1};
        if (strip.line != 0 && !shownAtLocked(strip.line)) {
            m_shown[m_nextShown] = {strip.line, momentUs};
            m_nextShown = (m_nextShown + 1) % m_shown.size();
        }
    }
    if (timed)
        m_late.frame(doneUs, m_pacer.periodUs());
    return true;
}

void FrameCore::stage(FrameTarget &target, const std::shared_ptr<const MotionTimeline> &timeline,
                      const Picture &picture)
{
    if (!timeline || (timeline == m_staged && picture == m_stagedFor))
        return;
    // The next line's strip made ready between frames, not in the frame that brings it.
    m_staged = timeline;
    m_stagedFor = picture;
    for (const TimelineStrip &strip : timeline->strips)
        target.stage(QRect(QPoint(0, 0), picture.size), strip.image, picture.stripTopPx, picture.fill);
}

FrameCore::SentFrame FrameCore::lastFrame() const
{
    const std::lock_guard lock(m_mutex);
    return m_sent;
}

std::optional<qint64> FrameCore::lineShownAtUs(quint64 line) const
{
    const std::lock_guard lock(m_mutex);
    return shownAtLocked(line);
}

std::optional<qint64> FrameCore::shownAtLocked(quint64 line) const
{
    for (const Shown &shown : m_shown)
        if (shown.atUs >= 0 && shown.line == line)
            return shown.atUs;
    return std::nullopt;
}

LateFrames::Span FrameCore::lateFramesLastHour() const
{
    const std::lock_guard lock(m_mutex);
    return m_late.lastHour(m_clock.monotonicUs());
}

LateFrames::Span FrameCore::takeLateFrames()
{
    const std::lock_guard lock(m_mutex);
    return m_late.take();
}

} // namespace kadrel
