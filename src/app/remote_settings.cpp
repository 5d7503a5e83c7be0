#include "remote_settings.h"

#include "settings/keys.h"
#include "settings_file.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kadrel {

namespace {

const QString setPrefix = QStringLiteral("settings set ");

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
    // The same refusal as kadrelctl's, so both refuse exactly what the file cannot hold.
    if (const QString why = SettingsFile::refusal(m_fields, key, value); !why.isEmpty())
        return QStringLiteral("error ") + why;
    // Typed as the operator means it: a number may carry spaces on either side, a text is taken as it is.
    SettingsFile::storeValue(m_fields, key, value,
                             {.number = parseInteger, .storeText = [this](const QString &key, const QString &text) {
                                  m_fields.setTextOf(key, text);
                              }});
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
        const QString key = QString::fromLatin1(component.name.text);
        if (isSetting(component.kind) && !SettingsFile::isProtectedKey(key))
            all.insert(key, m_fields.valueText(key));
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

} // namespace kadrel
