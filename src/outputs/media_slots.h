#pragma once

// The ten media file slots (SCEdit49..SCEdit58) that plan lines of types k,
// b, f and p name by the digit after their type letter: "1".."9", then "0"
// for the tenth.

#include <QString>

namespace kadrel {

class Fields;

// The slot field of a slot text; throws the integer-conversion error for a
// text that is not a single digit.
const char *mediaSlotKey(const QString &slotText);
// The path in that slot; empty for an empty slot.
QString mediaSlotPath(const Fields &fields, const QString &slotText);

} // namespace kadrel
