#pragma once

// One row of the main window's component table. The table's order is the
// creation order of the window; it fixes the line order of "kadrel.cfg" and
// "kadrel_lang.cfg", so rows are never reordered or renamed.

#include "typed_key.h"

#include <span>

namespace kadrel {

enum class Kind {
    Edit,         // text field, key prefix "SCEdit"; language line: hint
    Spin,         // number field, key prefix "Spin"; language line: empty
    Check,        // switch, key prefix "SCCh"; language line: caption
    Combo,        // choice list, key prefix "Comb"; language line: hint
    Label,        // plain label; language line: caption
    CaptionLabel, // caption label; language line: caption
    GroupBox,     // language line: caption
    Page,         // tab page; language line: caption
    Button,       // language line: caption "|" hint
    FileDialog,   // language line: filter "/" title
    Other,        // memos, lists, timers, page sets: empty language line
};

enum class InputFilter {
    None,
    Digits,         // digits only; every other character key, Backspace included, is dropped
    TimeDigits,     // digits, ":" and Backspace pass; any other character key becomes a space
    NameCharacters, // Latin letters, digits, '-', '_' and Backspace pass; other character keys are dropped; a
                    // value holding anything else is refused
};

// What a row is keyed by: a typed constant of keys.h, or the frozen name of a
// component that no code names.
struct ComponentName {
    constexpr ComponentName() = default;
    constexpr ComponentName(const char *name) : text(name) {}
    template <KeyKind K>
    constexpr ComponentName(TypedKey<K> key) : text(key.name()), typed(true), kind(K)
    {
    }

    const char *text = "";
    bool typed = false;
    KeyKind kind = KeyKind::Component;
};

struct Component {
    ComponentName name;
    Kind kind = Kind::Other;
    const char *value = ""; // default: text, decimal number, "True"/"False", choice text
    // Number fields, and text fields read as integers: the value is kept within
    // minimum..maximum (0, 0 = no range), as a spin edit keeps it.
    int minimum = 0;
    int maximum = 0;
    bool integer = false;     // text fields: a Part reads the text as a decimal integer
    const char *page = "";    // settings page (tab or sub-page) the field is shown on
    const char *group = "";   // group box inside the page
    const char *caption = ""; // caption, or the label shown beside a field
    const char *hint = "";
    InputFilter filter = InputFilter::None;
    const char *items = "";        // choice lists: entries separated by '\n'
    const char *dialogFilter = ""; // file dialogs
    const char *dialogTitle = "";
};

constexpr bool isSetting(Kind kind)
{
    return kind == Kind::Edit || kind == Kind::Spin || kind == Kind::Check || kind == Kind::Combo;
}

// Whether a key of this kind may name the row: a setting is read through the
// accessor of what it holds, a component with no value through none.
constexpr bool keyFits(KeyKind key, const Component &c)
{
    switch (key) {
    case KeyKind::Component:
        return !isSetting(c.kind);
    case KeyKind::Text:
        return (c.kind == Kind::Edit && !c.integer) || c.kind == Kind::Other;
    case KeyKind::Integer:
    case KeyKind::Colour:
        return c.kind == Kind::Edit && c.integer;
    case KeyKind::Number:
        return c.kind == Kind::Spin;
    case KeyKind::Switch:
        return c.kind == Kind::Check;
    case KeyKind::Choice:
        return c.kind == Kind::Combo;
    }
    return false;
}

// Every row keyed by a typed constant is of that constant's kind.
constexpr bool keysFitRows(std::span<const Component> table)
{
    for (const Component &c : table)
        if (c.name.typed && !keyFits(c.name.kind, c))
            return false;
    return true;
}

} // namespace kadrel
