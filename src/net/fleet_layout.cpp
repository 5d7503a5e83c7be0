#include "fleet_layout.h"

#include "settings/input_filter.h"
#include "settings/setting_value.h"

#include <QSysInfo>

#include <algorithm>

namespace kadrel::fleet {

QString screensFolder(const QString &uploadFolder)
{
    QString folder = uploadFolder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.isEmpty())
        return QString::fromLatin1(screensFolderName);
    return folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + QString::fromLatin1(screensFolderName);
}

QString screenFolder(const QString &uploadFolder, const QString &screenName)
{
    return screensFolder(uploadFolder) + u'/' + screenName;
}

QString protocolFolder(const QString &uploadFolder, const QString &screenName)
{
    return screenFolder(uploadFolder, screenName) + u'/' + QString::fromLatin1(protocolFolderName);
}

bool isScreenName(const QString &name)
{
    return !name.isEmpty() && name.size() <= maxNameCharacters
           && std::all_of(name.begin(), name.end(), isNameCharacter);
}

QString screenNameOr(const QString &fieldText)
{
    if (!fieldText.isEmpty())
        return fieldText;
    QString host = QSysInfo::machineHostName().section(u'.', 0, 0).left(maxNameCharacters);
    for (QChar &c : host)
        if (!isNameCharacter(c))
            c = u'-';
    return host.isEmpty() ? QStringLiteral("screen") : host;
}

bool isProtocolFileName(const QString &name)
{
    if (name.size() != 16 || !name.endsWith(QLatin1String(".csv")))
        return false;
    return std::all_of(name.begin(), name.begin() + 12, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace kadrel::fleet
