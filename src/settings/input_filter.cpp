/*
 * Decides whether a key typed in a filtered field passes, is dropped or becomes a space.
 */
#include "input_filter.h"

#include <QtCore/qnamespace.h>

namespace kadrel {

bool isNameCharacter(QChar c)
{
    // Explicit ranges keep out Cyrillic letters, which QChar::isLetter would accept.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

KeyAction filterKey(InputFilter filter, int qtKey, const QString &text)
{
    if (filter == InputFilter::None)
        return KeyAction::Pass;
    // Backspace types "\b", below 0x20, so without this flag the control-character test would pass
    // it under every filter.
    const bool backspace = qtKey == Qt::Key_Backspace;
    // Keys that type no character (Delete, arrows) and control chords (Ctrl+V) are not character keys.
    if (!backspace && (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F))
        return KeyAction::Pass;
    const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
    if (filter == InputFilter::NameCharacters)
        return backspace || (text.size() == 1 && isNameCharacter(text.at(0))) ? KeyAction::Pass : KeyAction::Drop;
    if (filter == InputFilter::Digits)
        return digit ? KeyAction::Pass : KeyAction::Drop;
    if (digit || backspace || text == QLatin1String(":"))
        return KeyAction::Pass;
    // Any other character turns into a space: typing "12.30" gives "12 30".
    return KeyAction::InsertSpace;
}

} // namespace kadrel
