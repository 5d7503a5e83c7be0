#include "remote_settings.h"

#include "keys.h"
#include "settings_file.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kadrel {

namespace {

const QString setPrefix = QStringLiteral("settings set ");

// Why the field cannot take the value as stored text; empty when it can.
QString refusal(const Component &component, const QString &key, const QString &value)
{
    if (key == QLatin1String(key::AdminPasswordEntry))
        return QStringLiteral("%1 is the login entry and is never stored").arg(key);
    for (QChar c : value)
        if (c.unicode() < 0x20)
            return QStringLiteral("%1: the value may not hold control characters").arg(key);
    if (textfile::fromCp1251(textfile::toCp1251(value)) != value)
        return QStringLiteral("%1: the settings file cannot store this value in Windows-1251").arg(key);
    switch (component.kind) {
    case Kind::Spin: {
        int number = 0;
        try {
            number = parseInteger(value);
        } catch (const Error &e) {
            return e.text();
        }
        const bool ranged = component.minimum != 0 || component.maximum != 0;
        if (ranged && (number < component.minimum || number > component.maximum))
            return QStringLiteral("%1 takes %2..%3").arg(key).arg(component.minimum).arg(component.maximum);
        return {};
    }
    case Kind::Check:
        if (value != QLatin1String("True") && value != QLatin1String("False"))
            return QStringLiteral("%1 is a switch: the value is True or False").arg(key);
        return {};
    default:
        return {};
    }
}

} // namespace

std::optional<QString> RemoteSettings::handle(const QString &line)
{
    if (line == QLatin1String("settings values"))
        return values();
    if (!line.startsWith(setPrefix))
        return std::nullopt;
    const QString rest = line.mid(setPrefix.size());
    const qsizetype space = rest.indexOf(u' ');
    if (space <= 0)
        return QStringLiteral("error settings set takes a key and a value");
    return set(rest.left(space), rest.mid(space + 1));
}

QString RemoteSettings::set(const QString &key, const QString &value)
{
    if (!m_fields.has(key) || !isSetting(m_fields.component(key).kind))
        return QStringLiteral("error unknown setting %1").arg(key);
    const Component &component = m_fields.component(key);
    if (const QString why = refusal(component, key, value); !why.isEmpty())
        return QStringLiteral("error ") + why;
    switch (component.kind) {
    case Kind::Spin:
        m_fields.setNumber(key, parseInteger(value));
        break;
    case Kind::Check:
        m_fields.setOn(key, value == QLatin1String("True"));
        break;
    default:
        m_fields.setText(key, value);
    }
    try {
        m_writeSettings();
    } catch (const Error &e) {
        return QStringLiteral("error ") + e.text();
    }
    return QStringLiteral("ok");
}

QString RemoteSettings::values() const
{
    QJsonObject all;
    for (const Component &component : m_fields.table()) {
        const QString key = QString::fromLatin1(component.name);
        if (isSetting(component.kind) && !SettingsFile::isProtectedKey(key))
            all.insert(key, m_fields.valueText(key));
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

} // namespace kadrel
