/*
 * Keeps the moment of the next refresh: frameMomentUs() only reads it to place a frame, and
 * frameSent() advances it from the moment that frame was placed for.
 */
#include "frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace kadrel {

FramePacer::FramePacer(qint64 periodUs) : m_periodUs(periodUs > 0 ? periodUs : defaultPeriodUs) {}

qint64 FramePacer::periodForRate(double hz)
{
    return hz >= 20 && hz <= 500 ? qint64(std::lround(1e6 / hz)) : defaultPeriodUs;
}

void FramePacer::anchor(qint64 nowUs)
{
    m_dueUs = nowUs;
}

qint64 FramePacer::frameMomentUs(qint64 nowUs) const
{
    const qint64 lateUs = nowUs - m_dueUs;
    if (std::abs(lateUs) > qint64(reanchorPeriods) * m_periodUs)
        return nowUs;
    if (std::abs(lateUs) <= m_periodUs / 2)
        return m_dueUs;
    // The nearest refresh of the grid.
    const qint64 periods =
        lateUs >= 0 ? (lateUs + m_periodUs / 2) / m_periodUs : -((-lateUs + m_periodUs / 2) / m_periodUs);
    // With due 100000, now 130000 and period 16667, 38333 / 16667 gives 2 periods, so 133334.
    return m_dueUs + periods * m_periodUs;
}

void FramePacer::frameSent(qint64 momentUs, qint64 nowUs)
{
    m_dueUs = momentUs + m_periodUs;
    if (m_dueUs <= nowUs) {
        // With due 116667 and now 140000, 1 + 1 refreshes are skipped and the next is 150001,
        // strictly after nowUs.
        const qint64 skipped = (nowUs - m_dueUs) / m_periodUs + 1;
        m_skipped += skipped;
        m_dueUs += skipped * m_periodUs;
    }
}

} // namespace kadrel
