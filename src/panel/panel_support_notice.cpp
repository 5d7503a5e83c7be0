/*
 * Shows the support text followed by the trimmed address setting; a blank setting leaves just the
 * text.
 */
#include "panel_support_notice.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"

namespace kadrel {

QString supportAddress(const Fields &fields)
{
    return fields.text(key::SupportAddress).trimmed();
}

void showSupportNotice(const Fields &fields, Notifier &notifier)
{
    notifier.message(supporttext::Notice + supportAddress(fields));
}

} // namespace kadrel
