/*
 * Counts the transfers holding the current link. A dial or a hang-up by hand replaces the whole
 * record under a new id, so older holds stop counting.
 */
#include "dial_link.h"

namespace kadrel {

DialLink::DialLink()
{
    replaceLink(QString(), 0);
}

void DialLink::replaceLink(const QString &entry, int holds)
{
    m_link = std::make_shared<Link>(Link{++m_lastId, entry, holds, std::nullopt, {}});
}

void DialLink::dialAnew(const QString &entry, int holds)
{
    replaceLink(entry, holds);
    // The callback keeps its own link alive: an answer arriving after a replacement goes to that
    // link's waiters, not the new one's.
    startDial(entry, [link = m_link](bool ok) {
        link->started = ok;
        for (const Done &waiting : std::exchange(link->waitingStarted, {}))
            waiting(ok);
    });
}

void DialLink::dial(const QString &entry, Done done)
{
    dialAnew(entry, 0);
    whenStarted(m_link->id, std::move(done));
}

void DialLink::hangUp(Done done)
{
    replaceLink(QString(), 0);
    startHangUp(std::move(done));
}

DialLink::Hold DialLink::hold(const QString &entry)
{
    // Holds of A, A, B: the second joins with a count of 2, B dials anew, and releasing either A
    // then does nothing.
    if (m_link->holds == 0 || m_link->entry != entry)
        dialAnew(entry, 1);
    else
        ++m_link->holds;
    return m_link->id;
}

void DialLink::whenStarted(Hold hold, Done started)
{
    if (!started)
        return;
    if (hold != m_link->id)
        started(false);
    else if (m_link->started)
        started(*m_link->started);
    else
        m_link->waitingStarted.push_back(std::move(started));
}

DialLink::Hold DialLink::holdCurrent()
{
    ++m_link->holds;
    return m_link->id;
}

void DialLink::release(Hold hold, Done hungUp)
{
    if (hold == noHold || hold != m_link->id || m_link->holds == 0)
        return;
    if (--m_link->holds == 0)
        startHangUp(std::move(hungUp));
}

void DialLink::hangUpIdle()
{
    if (m_link->holds == 0)
        startHangUp({});
}

} // namespace kadrel
