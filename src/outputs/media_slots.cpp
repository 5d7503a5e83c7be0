/*
 * Maps the slot digit of a plan line to its media file field and reads the path there.
 */
#include "media_slots.h"

#include "settings/keys.h"
#include "common/error.h"
#include "settings/fields.h"

namespace kadrel {

TextKey mediaSlotKey(const QString &slotText)
{
    // isDigit also accepts digits of other scripts; the comparison with '9' turns those away.
    if (slotText.size() != 1 || !slotText.at(0).isDigit() || slotText.at(0).unicode() > u'9')
        throw invalidInteger(slotText);
    const int digit = slotText.at(0).unicode() - u'0';
    // "1" gives index 0, "9" index 8 and "0" index 9.
    return key::MediaFileSlots[digit == 0 ? 9 : digit - 1];
}

QString mediaSlotPath(const Fields &fields, const QString &slotText)
{
    return fields.text(mediaSlotKey(slotText));
}

} // namespace kadrel
