#pragma once

// The ten media file slots (key::MediaFileSlots) that plan lines of types k,
// b, f and p name by the digit after their type letter: "1".."9", then "0"
// for the tenth.

#include "settings/typed_key.h"

#include <QString>

namespace kadrel {

class Fields;

// The slot field of a slot text; throws the integer-conversion error for a
// text that is not a single digit.
TextKey mediaSlotKey(const QString &slotText);
// The path in that slot; empty for an empty slot.
QString mediaSlotPath(const Fields &fields, const QString &slotText);

} // namespace kadrel
