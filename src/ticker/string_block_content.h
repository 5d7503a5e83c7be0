#pragma once

#include <QStringList>

namespace kadrel {

// The three parallel lists of a string block: line i of each belongs to
// announcement i. Equal lengths are expected but not enforced; a missing
// line reads as empty.
struct StringBlockContent {
    QStringList texts;   // icon selector + text
    QStringList indexes; // the advertiser's index, free text
    QStringList tariffs; // tariff number 0..9, as text

    bool operator==(const StringBlockContent &) const = default;
};

} // namespace kadrel
