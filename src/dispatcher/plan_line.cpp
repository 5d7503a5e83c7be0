/*
 * Interprets the fields of a plan line on request; nothing is cached, so each start() or stop()
 * call parses its text again.
 */
#include "plan_line.h"

#include "outputs/output_table.h"
#include "plan_date_time.h"

namespace kadrel {

bool PlanLine::isBlank() const
{
    for (QChar c : m_text)
        if (c.unicode() > u' ')
            return false;
    return true;
}

QDateTime PlanLine::start(int currentYear) const
{
    return readPlanDateTime(startText(), currentYear);
}

QDateTime PlanLine::stop(int currentYear) const
{
    return readPlanDateTime(stopText(), currentYear);
}

int PlanLine::slotNumber() const
{
    const QChar digit = slotDigit();
    if (digit == u'0')
        return 10;
    // Only ASCII digits count; a missing character is null and also ends as 0.
    if (digit >= u'1' && digit <= u'9')
        return digit.unicode() - u'0';
    return 0;
}

bool PlanLine::isTypeLetter(QChar letter)
{
    return findOutputKind(letter) != nullptr;
}

} // namespace kadrel
