/*
 * Builds the folder paths and checks the names and pictures that the sending and reading sides of
 * the fleet must agree on. The path functions build on one another, from the upload folder down to
 * a screen's protocol folder. The checks look only at the text or bytes given and contact no
 * server.
 */
#include "fleet_layout.h"

#include "common/protocol_format.h"
#include "settings/input_filter.h"
#include "settings/setting_value.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>

namespace kadrel::fleet {

QString screensFolder(const QString &uploadFolder)
{
    QString folder = uploadFolder;
    // Stops at one character so that the root survives: "/" gives "/screens", "up//" gives
    // "up/screens" and an empty folder gives "screens".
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
    // The field's text is returned as it stands; only the host name is cut and altered to fit.
    if (!fieldText.isEmpty())
        return fieldText;
    // A host called "hall 2.local" becomes "hall-2".
    QString host = QSysInfo::machineHostName().section(u'.', 0, 0).left(maxNameCharacters);
    for (QChar &c : host)
        if (!isNameCharacter(c))
            c = u'-';
    return host.isEmpty() ? QStringLiteral("screen") : host;
}

bool isCopyId(const QString &text)
{
    // Uppercase digits are refused, so an id has just one spelling.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

bool isProtocolFileName(const QString &name)
{
    // No suffix at all means another kind of name, while an empty one means the plain name of a
    // minute.
    const std::optional<QString> suffix = protocolformat::fileNameSuffix(name);
    return suffix && (suffix->isEmpty() || isCopyId(*suffix));
}

QString protocolNameOf(const QString &name, const QString &copyId)
{
    return protocolformat::fileNameWithSuffix(name, copyId);
}

// The 24 bytes needed are 8 of signature, 4 of chunk length, 4 of chunk type and 4 each for width
// and height. Nothing after them is examined, so a size does not prove that the picture decodes.
std::optional<QSize> pngSize(const QByteArray &bytes)
{
    // The signature, then the first chunk: length 13, "IHDR", width and height (big-endian).
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n")
        || bytes.mid(8, 8) != QByteArray("\0\0\0\x0dIHDR", 8))
        return std::nullopt;
    const quint32 width = qFromBigEndian<quint32>(bytes.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes.constData() + 20);
    // The format allows up to 2^31 - 1 each; 0 is no picture.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return std::nullopt;
    // The limit above makes both conversions to int fit.
    return QSize(int(width), int(height));
}

bool isShownPicture(const QByteArray &picture)
{
    const std::optional<QSize> size = pngSize(picture);
    // 640 by 1280 passes, 1280 by 720 does not.
    return size && size->width() <= maxShownPictureWidthPx && size->height() <= maxShownPictureHeightPx;
}

} // namespace kadrel::fleet
