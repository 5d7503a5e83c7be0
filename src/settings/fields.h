#pragma once

// The field store: every component of the main window by name, with its
// value (for settings) and its texts (caption, hint, dialog filter and
// title). Windows bind their widgets to it; logic reads settings from it at
// the moment it needs them, so a change takes effect at once.

#include "component.h"
#include "typed_key.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

QT_FORWARD_DECLARE_CLASS(QColor)

namespace kadrel {

class Fields : public QObject {
    Q_OBJECT
public:
    explicit Fields(std::span<const Component> table, QObject *parent = nullptr);

    std::span<const Component> table() const { return m_table; }
    bool has(const QString &key) const { return m_index.contains(key); }
    const Component &component(const QString &key) const;
    void resetToDefaults();

    // Values, each through the key of its kind. Text fields and memos hold
    // text; number fields an int; switches a bool; choice lists a choice's
    // text. A text field read as an integer or a colour holds its text too.
    QString text(TextKey key) const { return entry(key, key.kind).text; }
    QString text(IntKey key) const { return entry(key, key.kind).text; }
    QString text(ColourKey key) const { return entry(key, key.kind).text; }
    void setText(TextKey key, const QString &text) { storeText(key, key.kind, text); }
    void setText(IntKey key, const QString &text) { storeText(key, key.kind, text); }
    void setText(ColourKey key, const QString &text) { storeText(key, key.kind, text); }
    int number(NumberKey key) const;
    // Keeps the value within the field's range, as its spin edit does; a value
    // outside it is logged once.
    void setNumber(NumberKey key, int value);
    bool isOn(BoolKey key) const;
    void setOn(BoolKey key, bool on);
    QString choice(ChoiceKey key) const { return entry(key, key.kind).text; }
    void setChoice(ChoiceKey key, const QString &text) { storeText(key, key.kind, text); }

    // A whole-number setting: a number field's value, or a text field read as
    // a decimal integer, which throws the conversion error "'<text>' is not a
    // valid integer value". A number outside the field's range is read as the
    // nearest bound, and logged once.
    int integer(WholeNumberKey key) const;
    // The whole number, or none where a text field's text is no integer (a
    // fall-back the caller names, where integer() would throw).
    std::optional<int> integerIfValid(WholeNumberKey key) const;
    // Stores the number as the field holds it: a number field's value, a text field's decimal text.
    void setInteger(WholeNumberKey key, int value);

    // A colour field's 0x00BBGGRR integer as a colour; the conversion error
    // as integer() throws it. Defined in the colour library (Qt Gui).
    QColor colour(ColourKey key) const;
    std::optional<QColor> colourIfValid(ColourKey key) const;
    void setColour(ColourKey key, const QColor &colour);

    // The value as the settings file writes it ("True"/"False" for switches).
    QString valueText(const QString &key) const;
    // A text field's or choice list's value by the name in its row, for the
    // code the table drives (the files, the pages, requests that name a key).
    QString textOf(const QString &key) const;
    void setTextOf(const QString &key, const QString &text);
    // A key whose kind is known goes through the accessor of that kind.
    template <KeyKind K>
    QString textOf(TypedKey<K>) const = delete;
    template <KeyKind K>
    void setTextOf(TypedKey<K>, const QString &) = delete;

    // A field that still shows the look it was created with (a colour field's
    // colour, the font sample's font) instead of one taken from its text:
    // nothing has applied its text yet. A change is signalled as a change of
    // the field, so that what shows the look shows it anew.
    bool hasBuiltInLook(const QString &key) const { return entry(key).builtInLook; }
    void setBuiltInLook(const QString &key, bool builtIn);

    QString caption(const QString &key) const;
    void setCaption(const QString &key, const QString &caption);
    QString hint(const QString &key) const;
    void setHint(const QString &key, const QString &hint);
    QString dialogFilter(const QString &key) const;
    void setDialogFilter(const QString &key, const QString &filter);
    QString dialogTitle(const QString &key) const;
    void setDialogTitle(const QString &key, const QString &title);

    // Runs callback on every change of the key's value (the per-field change signal).
    QMetaObject::Connection watch(const QString &key, QObject *context, std::function<void()> callback);

signals:
    void changed(const QString &key);      // value changed
    void textsChanged(const QString &key); // caption, hint or dialog texts changed

private:
    struct Entry {
        QString text;
        int number = 0;
        bool on = false;
        QString caption, hint, dialogFilter, dialogTitle;
        bool builtInLook = false;
    };
    Entry &entry(const QString &key);
    const Entry &entry(const QString &key) const;
    // The entry of a typed key; a key of another kind than its row is a programming error.
    Entry &entry(const QString &key, KeyKind kind);
    const Entry &entry(const QString &key, KeyKind kind) const;
    void storeText(const QString &key, KeyKind kind, const QString &text);
    void setEntryText(const QString &key, QString Entry::*member, const QString &text); // signals a change
    int integerOfText(const QString &key) const;

    int clamped(const Component &c, int value) const;

    std::span<const Component> m_table;
    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
    mutable QSet<QString> m_clampsLogged; // "key value" already logged as out of range
};

} // namespace kadrel
