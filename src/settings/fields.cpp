/*
 * Keeps the current value and display texts of each row of a component table, with the entry at
 * index i belonging to row i and a name index leading to both. Typed reads and writes go through
 * entry(key, kind), which throws if the row cannot be used that way. Value setters store first and
 * then emit changed, and only when something differs, so a listener reads the new value and
 * writing back the same one ends there. Captions, hints and dialog texts follow the same pattern
 * but emit textsChanged.
 */
#include "fields.h"

#include "common/error.h"
#include "setting_value.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace kadrel {

Q_LOGGING_CATEGORY(fieldsLog, "kadrel.settings")

Fields::Fields(std::span<const Component> table, QObject *parent) : QObject(parent), m_table(table)
{
    m_entries.resize(table.size());
    // If two rows share a name, the later one takes over the index and the earlier can no longer
    // be reached by key.
    for (size_t i = 0; i < table.size(); ++i)
        m_index.insert(QString::fromUtf8(table[i].name.text), int(i));
    resetToDefaults();
}

// Needs m_entries already sized to the table, since it writes by index. It emits nothing, so
// watchers are not told of a reset, and it leaves builtInLook as it was.
void Fields::resetToDefaults()
{
    for (size_t i = 0; i < m_table.size(); ++i) {
        const Component &c = m_table[i];
        Entry &e = m_entries[i];
        e.text = QString::fromUtf8(c.value);
        // A Spin default that is not a whole number becomes 0, and the default is not passed
        // through clamped().
        e.number = c.kind == Kind::Spin ? QString::fromUtf8(c.value).toInt() : 0;
        e.on = QString::fromUtf8(c.value) == QLatin1String("True");
        e.caption = QString::fromUtf8(c.caption);
        e.hint = QString::fromUtf8(c.hint);
        e.dialogFilter = QString::fromUtf8(c.dialogFilter);
        e.dialogTitle = QString::fromUtf8(c.dialogTitle);
    }
}

const Component &Fields::component(const QString &key) const
{
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        throw std::out_of_range("no component " + key.toStdString());
    return m_table[size_t(*it)];
}

Fields::Entry &Fields::entry(const QString &key)
{
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        throw std::out_of_range("no component " + key.toStdString());
    return m_entries[size_t(*it)];
}

const Fields::Entry &Fields::entry(const QString &key) const
{
    // The cast only shares the lookup: the other overload changes nothing itself, and the result
    // is const again here.
    return const_cast<Fields *>(this)->entry(key);
}

namespace {

// What a row holds, for a key built at run time from a name (the constants
// are checked against their rows when the table is compiled): what a typed key
// of the row would be, except that a name reaches any row as a component, and
// a line field as text or a whole number whether or not it is marked as one.
bool holds(const Component &c, KeyKind kind)
{
    if (kind == KeyKind::Component)
        return true;
    if (c.kind == Kind::Edit && (kind == KeyKind::Text || kind == KeyKind::Integer || kind == KeyKind::Colour))
        return true;
    return keyFits(kind, c);
}

} // namespace

Fields::Entry &Fields::entry(const QString &key, KeyKind kind)
{
    // An unknown name throws std::out_of_range from component() before the kind is looked at. That
    // type derives from std::logic_error, so catching the latter covers both failures.
    if (!holds(component(key), kind))
        throw std::logic_error(key.toStdString() + " is read through an accessor of another kind");
    return entry(key);
}

const Fields::Entry &Fields::entry(const QString &key, KeyKind kind) const
{
    return const_cast<Fields *>(this)->entry(key, kind);
}

QString Fields::textOf(const QString &key) const
{
    const Component &c = component(key);
    return entry(key, c.kind == Kind::Combo ? KeyKind::Choice : KeyKind::Text).text;
}

void Fields::setTextOf(const QString &key, const QString &text)
{
    const Component &c = component(key);
    storeText(key, c.kind == Kind::Combo ? KeyKind::Choice : KeyKind::Text, text);
}

void Fields::storeText(const QString &key, KeyKind kind, const QString &text)
{
    Entry &e = entry(key, kind);
    if (e.text == text)
        return;
    e.text = text;
    emit changed(key);
}

int Fields::number(NumberKey key) const
{
    return entry(key, KeyKind::Number).number;
}

// Limits a value to the row's range and warns once per pair of name and rejected value. If
// clampToRange turns 15 into 10, the first 15 is logged and later ones are silent, while 16 gets
// its own warning.
int Fields::clamped(const Component &c, int value) const
{
    const int kept = clampToRange(c, value);
    if (kept == value)
        return value;
    const QString seen = QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name.text)).arg(value);
    if (!m_clampsLogged.contains(seen)) {
        m_clampsLogged.insert(seen);
        qCWarning(fieldsLog).noquote() << outOfRangeText(c, value) + QStringLiteral("; %1 is used").arg(kept);
    }
    return kept;
}

void Fields::setNumber(NumberKey key, int value)
{
    // Clamping comes before the comparison, so if 15 clamps to 10 and 10 is already stored,
    // nothing is emitted.
    value = clamped(component(key), value);
    Entry &e = entry(key, KeyKind::Number);
    if (e.number == value)
        return;
    e.number = value;
    emit changed(key);
}

bool Fields::isOn(BoolKey key) const
{
    return entry(key, KeyKind::Switch).on;
}

void Fields::setOn(BoolKey key, bool on)
{
    Entry &e = entry(key, KeyKind::Switch);
    if (e.on == on)
        return;
    e.on = on;
    emit changed(key);
}

// Only the returned number is clamped; the stored text keeps what was entered.
int Fields::integerOfText(const QString &key) const
{
    return clamped(component(key), parseInteger(entry(key, KeyKind::Integer).text));
}

int Fields::integer(WholeNumberKey key) const
{
    if (component(key).kind == Kind::Spin)
        return number(NumberKey(key.name()));
    return integerOfText(key);
}

// Empty only when the text does not parse. A number out of range still yields its clamped value,
// and a Spin row always yields one.
std::optional<int> Fields::integerIfValid(WholeNumberKey key) const
{
    if (component(key).kind == Kind::Spin)
        return number(NumberKey(key.name()));
    const std::optional<int> parsed = parseIntegerIfValid(entry(key, KeyKind::Integer).text);
    if (!parsed)
        return std::nullopt;
    return clamped(component(key), *parsed);
}

// A Spin row is clamped on writing, but other rows store the digits as given and are clamped when
// integer() reads them.
void Fields::setInteger(WholeNumberKey key, int value)
{
    if (component(key).kind == Kind::Spin)
        setNumber(NumberKey(key.name()), value);
    else
        setTextOf(key, QString::number(value));
}

// Uses the unchecked entry(), so a row of any kind can be read. The switch spelling "True" is the
// one resetToDefaults() recognises.
QString Fields::valueText(const QString &key) const
{
    switch (component(key).kind) {
    case Kind::Spin:
        return QString::number(entry(key).number);
    case Kind::Check:
        return entry(key).on ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return entry(key).text;
    }
}

// Shares the changed signal with the values, so watch() callbacks for this key run here too.
void Fields::setBuiltInLook(const QString &key, bool builtIn)
{
    Entry &e = entry(key);
    if (e.builtInLook == builtIn)
        return;
    e.builtInLook = builtIn;
    emit changed(key);
}

QString Fields::caption(const QString &key) const
{
    return entry(key).caption;
}
QString Fields::hint(const QString &key) const
{
    return entry(key).hint;
}
QString Fields::dialogFilter(const QString &key) const
{
    return entry(key).dialogFilter;
}
QString Fields::dialogTitle(const QString &key) const
{
    return entry(key).dialogTitle;
}

// The member pointer picks which text to replace, letting the four setters below share one
// compare-and-notify step. Callbacks from watch() do not run for these, as they listen to changed.
void Fields::setEntryText(const QString &key, QString Entry::*member, const QString &text)
{
    QString &stored = entry(key).*member;
    if (stored != text) {
        stored = text;
        emit textsChanged(key);
    }
}

void Fields::setCaption(const QString &key, const QString &caption)
{
    setEntryText(key, &Entry::caption, caption);
}

void Fields::setHint(const QString &key, const QString &hint)
{
    setEntryText(key, &Entry::hint, hint);
}

void Fields::setDialogFilter(const QString &key, const QString &filter)
{
    setEntryText(key, &Entry::dialogFilter, filter);
}

void Fields::setDialogTitle(const QString &key, const QString &title)
{
    setEntryText(key, &Entry::dialogTitle, title);
}

// The callback runs on later changes, not at registration. Each connection receives changed for
// every key and filters by its own copy of the name. It ends when context is destroyed or the
// returned connection is disconnected.
QMetaObject::Connection Fields::watch(const QString &key, QObject *context, std::function<void()> callback)
{
    return connect(this, &Fields::changed, context, [key, callback = std::move(callback)](const QString &changedKey) {
        if (changedKey == key)
            callback();
    });
}

} // namespace kadrel
