#pragma once

// The ten string file slots of the dispatcher page (key::StringFileSlots), in
// the order of a plan line's slot number: slot digit "0" is the tenth, and
// the tenth holds the start string file, which the dispatcher's start-up
// copies there.

#include "settings/typed_key.h"

#include <QString>

#include <optional>

namespace kadrel {

class Fields;
class PlanLine;

// The slot field an "s" line names; none when its slot character is not a digit.
std::optional<TextKey> stringFileSlot(const PlanLine &line);
// The path in that slot; empty for an empty slot or no slot.
QString stringSlotFile(const Fields &fields, const PlanLine &line);
// The start string file into its slot.
void fillStartStringSlot(Fields &fields);

} // namespace kadrel
