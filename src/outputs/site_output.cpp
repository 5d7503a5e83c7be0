#include "site_output.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "site_window.h"

namespace kadrel {

void SiteOutput::start(const OutputStart &request)
{
    if (request.planLine.isEmpty())
        startManual();
    else
        startwww(request.slotText);
}

void SiteOutput::stop(Hold)
{
    m_window.moveAboveDesktop();
}

void SiteOutput::startwww(const QString &number)
{
    // The digit names one of the "Сегодня" addresses: "1".."9", then "0" for the tenth. Any other text shows no page.
    bool isDigit = false;
    const int digit = number.size() == 1 ? number.toInt(&isDigit) : -1;
    m_window.showAddress(isDigit ? m_fields.text(key::WebTodayAddresses[(digit + 9) % 10]) : QString());
}

void SiteOutput::startManual()
{
    m_window.showAddress(m_fields.text(key::WebManualAddress));
}

} // namespace kadrel
