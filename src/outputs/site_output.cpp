#include "site_output.h"

#include "app/web_keys.h"
#include "common/fields.h"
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
    const QString field = QString::fromLatin1(key::WebTodayAddressPrefix) + number;
    const bool isAddress = m_fields.has(field) && m_fields.component(field).kind == Kind::Edit;
    m_window.showAddress(isAddress ? m_fields.text(field) : QString());
}

void SiteOutput::startManual()
{
    m_window.showAddress(m_fields.text(key::WebManualAddress));
}

} // namespace kadrel
