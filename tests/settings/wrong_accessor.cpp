// Compiled by the wrong-accessor checks, never linked. Each check defines
// READ as a read through an accessor of another kind, which must not compile;
// with READ undefined, the reads through the right accessors compile.

#include "settings/fields.h"
#include "settings/keys.h"

void readSettings(kadrel::Fields &fields)
{
    using namespace kadrel;
#ifdef READ
    (void)(READ);
#else
    (void)fields.number(key::TickerPauseMs);
    (void)fields.isOn(key::TickerTransparent);
    (void)fields.integer(key::StopHoldMs);
    (void)fields.integer(key::TickerPauseMs);
    (void)fields.text(key::FontName);
    (void)fields.text(key::BackgroundColour);
    (void)fields.choice(key::PlayerChoice);
    (void)fields.caption(key::FontButton);
#endif
}
