#pragma once

// What a setting's value may be, from its row of the component table. A number
// field, and a text field that a Part reads as an integer, keep their value
// within the row's range, as a spin edit does; a switch is "True" or "False";
// every value must fit the settings file (no control characters, nothing
// outside Windows-1251).

#include "component.h"

#include <QString>

#include <optional>

namespace kadrel {

struct Range {
    int minimum = 0;
    int maximum = 0;
};

bool readsAsInteger(const Component &c); // number fields, and text fields marked .integer
std::optional<Range> rangeOf(const Component &c);
int clampToRange(const Component &c, int value);
// "<key>: 50 is out of range 0..10".
QString outOfRangeText(const Component &c, int value);

// The longest value of a field filtered to name characters.
inline constexpr qsizetype maxNameCharacters = 64;

// Why the setting cannot hold value as the program would read it back; empty
// when it can. One line, starting with the key.
QString refusalOf(const Component &c, const QString &value);

} // namespace kadrel
