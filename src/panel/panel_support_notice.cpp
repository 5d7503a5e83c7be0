#include "panel_support_notice.h"

#include "app/keys.h"
#include "common/fields.h"
#include "common/notifier.h"

namespace kadrel {

QString supportAddress(const Fields &fields)
{
    const QString key = QString::fromLatin1(key::SupportAddress);
    if (fields.has(key)) {
        const QString address = fields.text(key).trimmed();
        if (!address.isEmpty())
            return address;
    }
    return supporttext::DefaultAddress;
}

void showSupportNotice(const Fields &fields, Notifier &notifier)
{
    notifier.message(supporttext::Notice + supportAddress(fields));
}

} // namespace kadrel
