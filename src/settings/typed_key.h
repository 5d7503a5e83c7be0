#pragma once

// A component key that says what its value is. Each accessor of the field
// store takes the keys of its kind only, so a switch read as a number, or a
// text read as an integer, does not compile.

#include <QString>

#include <string_view>

namespace kadrel {

enum class KeyKind {
    Component, // no value code reads: buttons, labels, memos' captions, timers, dialogs, page sets
    Text,      // text field, or a memo's lines
    Integer,   // text field read as a decimal integer
    Number,    // number field
    Colour,    // text field holding a colour as a decimal 0x00BBGGRR integer
    Switch,    // check box
    Choice,    // choice list
};

template <KeyKind K>
class TypedKey {
public:
    // A default-made key names no component (an optional part of a description).
    constexpr TypedKey() = default;
    explicit constexpr TypedKey(const char *name) : m_name(name) {}

    static constexpr KeyKind kind = K;
    constexpr const char *name() const { return m_name; }
    constexpr explicit operator bool() const { return m_name != nullptr; }
    // The frozen name: the key in the files and the widget's object name. As
    // a plain name it reaches no accessor of the field store.
    constexpr operator const char *() const { return m_name; }
    operator QString() const { return QString::fromLatin1(m_name); }

    friend constexpr bool operator==(TypedKey a, TypedKey b) { return std::string_view(a.m_name) == b.m_name; }

private:
    const char *m_name = nullptr;
};

using ComponentKey = TypedKey<KeyKind::Component>;
using TextKey = TypedKey<KeyKind::Text>;
using IntKey = TypedKey<KeyKind::Integer>;
using NumberKey = TypedKey<KeyKind::Number>;
using ColourKey = TypedKey<KeyKind::Colour>;
using BoolKey = TypedKey<KeyKind::Switch>;
using ChoiceKey = TypedKey<KeyKind::Choice>;

// A setting read as a whole number, whichever field holds it: a number field
// or a text field read as an integer. A default-made one names no field.
class WholeNumberKey {
public:
    constexpr WholeNumberKey() = default;
    constexpr WholeNumberKey(NumberKey key) : m_name(key.name()) {}
    constexpr WholeNumberKey(IntKey key) : m_name(key.name()) {}

    constexpr const char *name() const { return m_name; }
    constexpr explicit operator bool() const { return m_name != nullptr; }
    operator QString() const { return QString::fromLatin1(m_name); }

private:
    const char *m_name = nullptr;
};

} // namespace kadrel
