#pragma once

// The field store: every component of the main window by name, with its
// value (for settings) and its texts (caption, hint, dialog filter and
// title). Windows bind their widgets to it; logic reads settings from it at
// the moment it needs them, so a change takes effect at once.

#include "component.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace kadrel {

class Fields : public QObject {
    Q_OBJECT
public:
    explicit Fields(std::span<const Component> table, QObject *parent = nullptr);

    std::span<const Component> table() const { return m_table; }
    bool has(const QString &key) const { return m_index.contains(key); }
    const Component &component(const QString &key) const;
    void resetToDefaults();

    // Values. Text fields and choice lists hold text; number fields an int;
    // switches a bool. Calls on a key of another kind are programming errors.
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    int number(const QString &key) const;
    // Keeps the value within the field's range, as its spin edit does; a value
    // outside it is logged once.
    void setNumber(const QString &key, int value);
    bool isOn(const QString &key) const;
    void setOn(const QString &key, bool on);
    QString choice(const QString &key) const { return text(key); }
    void setChoice(const QString &key, const QString &text) { setText(key, text); }

    // A text field read as a decimal integer; throws the conversion error
    // "'<text>' is not a valid integer value". A number outside the field's
    // range is read as the nearest bound, and logged once.
    int integer(const QString &key) const;

    // The value as the settings file writes it ("True"/"False" for switches).
    QString valueText(const QString &key) const;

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

    int clamped(const Component &c, int value) const;

    std::span<const Component> m_table;
    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
    mutable QSet<QString> m_clampsLogged; // "key value" already logged as out of range
};

} // namespace kadrel
