/*
 * Finds the string file field a plan line points to and copies the start string file into the last
 * slot.
 */
#include "string_slots.h"

#include "plan_line.h"
#include "settings/fields.h"
#include "settings/keys.h"

namespace kadrel {

namespace {
constexpr TextKey startStringSlot = key::StringFileSlots[std::size(key::StringFileSlots) - 1];
}

std::optional<TextKey> stringFileSlot(const PlanLine &line)
{
    const int slot = line.slotNumber();
    if (slot == 0)
        return std::nullopt;
    // Slot numbers count from one: 1 is index 0, 10 is index 9.
    return key::StringFileSlots[slot - 1];
}

QString stringSlotFile(const Fields &fields, const PlanLine &line)
{
    const std::optional<TextKey> slot = stringFileSlot(line);
    return slot ? fields.text(*slot) : QString();
}

void fillStartStringSlot(Fields &fields)
{
    fields.setText(startStringSlot, fields.text(key::StartStringFile));
}

} // namespace kadrel
