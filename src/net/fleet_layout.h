#pragma once

// Where a screen's state lies on the upload server, shared by the screens
// that send it and by kadrelctl fleet, which reads it:
//   <upload folder>/screens/<screen name>/status.json
//   <upload folder>/screens/<screen name>/screen.png
//   <upload folder>/screens/<screen name>/protocol/YYYYMMDDHHMM.csv
//   <upload folder>/screens/<screen name>/protocol/YYYYMMDDHHMM_<copy id>.csv
// (the second when another copy of the program sends under the same name).
// Whatever a reader takes from the server is capped at these sizes.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace kadrel::fleet {

inline constexpr const char *screensFolderName = "screens";
inline constexpr const char *statusName = "status.json";
inline constexpr const char *pictureName = "screen.png";
inline constexpr const char *protocolFolderName = "protocol";

inline constexpr qsizetype maxStatusBytes = 64 * 1024;
inline constexpr qsizetype maxPictureBytes = 4 * 1024 * 1024;
inline constexpr qsizetype maxProtocolFileBytes = 16 * 1024 * 1024;
inline constexpr int maxPictureWidthPx = 640;
// A reader shows a picture only within these (a portrait screen at 640 px wide fits).
inline constexpr int maxShownPictureWidthPx = maxPictureWidthPx;
inline constexpr int maxShownPictureHeightPx = 1280;
// What a reader believes of a status: the period at most a day (the most a
// screen can be set to), its sending moment at most this far ahead of its own clock.
inline constexpr qint64 maxPeriodSeconds = 24 * 60 * 60;
inline constexpr qint64 maxClockAheadSeconds = 5 * 60;

// <upload folder>/screens, and a screen's folder in it ("" upload folder: the login folder).
QString screensFolder(const QString &uploadFolder);
QString screenFolder(const QString &uploadFolder, const QString &screenName);
QString protocolFolder(const QString &uploadFolder, const QString &screenName);

// Letters (Latin), digits, '-' and '_', 1 to 64 characters.
bool isScreenName(const QString &name);
// The name a screen sends under: the field's text, or when it is empty the
// host name up to its first dot, with every other character made '-'.
QString screenNameOr(const QString &fieldText);
// The display protocol's own file names, "YYYYMMDDHHMM.csv", and the names
// they go up under beside another copy's file, "YYYYMMDDHHMM_<copy id>.csv"
// (which sort after the plain name of their minute and before the next).
bool isProtocolFileName(const QString &name);
QString protocolNameOf(const QString &name, const QString &copyId);
// A copy's id: 32 lowercase hexadecimal digits.
bool isCopyId(const QString &text);

// The size a PNG's header (its IHDR) names; nullopt for bytes that are no PNG.
std::optional<QSize> pngSize(const QByteArray &bytes);
// Whether a reader shows picture: a PNG within the shown size.
bool isShownPicture(const QByteArray &picture);

} // namespace kadrel::fleet
