#pragma once

// What a typed key does in a filtered field. Only character keys are
// filtered: Delete, cursor keys and pasting pass.

#include "settings/component.h"

#include <QString>

namespace kadrel {

enum class KeyAction { Pass, Drop, InsertSpace };

// qtKey is the Qt::Key code, text the character the key types (empty for
// keys that type nothing; "\b" for Backspace).
// A character of a name that becomes a folder on a server: a Latin letter, a digit, '-' or '_'.
bool isNameCharacter(QChar c);

KeyAction filterKey(InputFilter filter, int qtKey, const QString &text);

} // namespace kadrel
