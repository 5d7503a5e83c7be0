// kadrelctl fleet status|report|protocol: every screen that sends its state
// to the upload server of a settings file, read back over one connection.
// Whatever comes from the server is untrusted: folder names that are not
// screen names are skipped and reported, sizes are capped, texts escaped.

#include "command.h"

#include "app/settings_file.h"
#include "common/error.h"
#include "common/text_file.h"
#include "net/fleet_layout.h"
#include "net/ftp_client.h"
#include "net/screen_status.h"
#include "settings/component_table.h"
#include "settings/net_keys.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace kadrel;

namespace {

const char *const usage = "fleet status [--file PATH] [--stale-after MIN] [--time-limit SEC] | "
                          "fleet report --html PATH [--file PATH] [--stale-after MIN] [--time-limit SEC] | "
                          "fleet protocol --from DATE --to DATE [--out PATH] [--file PATH] [--time-limit SEC]";

constexpr int exitUnread = 1;
constexpr int exitStale = 3;
constexpr qint64 defaultPeriodSeconds = 5 * 60;
// status and report end within this by default (0: no limit, the default of protocol).
constexpr int defaultStatusTimeLimitS = 300;
// A trickling or stalled server: a transfer slower than this for that long fails.
constexpr long lowSpeedBytesPerSecond = 1024;
constexpr long lowSpeedSeconds = 10;
constexpr long connectTimeoutS = 15;
constexpr long replyTimeoutS = 15;
// Names in a protocol folder that are no protocol file, reported one by one up to this.
constexpr qsizetype maxReportedOtherNames = 20;

// A text from the server made safe to print, and short.
QString printable(const QString &text)
{
    return kadrelctl::printable(text.left(200));
}

struct Server {
    FtpAccount account;
    QString uploadFolder;
};

Server serverOf(const QString &settingsPath, QTextStream &err)
{
    Fields fields(componentTable());
    SecretBox box;
    ProtectedSettings secrets(box);
    SettingsFile file(fields, secrets);
    const SettingsReadResult read = file.apply(textfile::readBytes(settingsPath, textfile::settingsFileMaxBytes));
    if (!read.ok)
        throw Error(
            QStringLiteral("%1: line %2 is damaged: %3").arg(settingsPath).arg(read.failedLine).arg(read.error));
    for (const QString &warning : read.warnings)
        err << "fleet: " << warning << "\n";
    return {{fields.text(key::FtpSendHost), fields.integer(key::FtpSendPort), fields.text(key::FtpSendUser),
             fields.text(key::FtpSendPassword)},
            fields.text(key::FtpSendRemoteFolder)};
}

// The screen folders on the server; other names are reported and left alone.
QStringList screenNames(FtpClient &client, const Server &server, QTextStream &err)
{
    QStringList names;
    for (const QString &name : client.nameList(fleet::screensFolder(server.uploadFolder))) {
        const QString last = name.section(u'/', -1); // some servers list "folder/name"
        if (last == QLatin1String(".") || last == QLatin1String(".."))
            continue;
        if (!fleet::isScreenName(last) || (name != last && name.count(u'/') > 1)) {
            err << "fleet: skipped \"" << printable(name) << "\": not a screen name\n";
            continue;
        }
        names.append(last);
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

struct Options {
    QString settingsPath;
    double staleAfterSeconds = -1;
    int timeLimitS = 0; // 0: none
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
};

QString timeLimitText(const Options &options)
{
    return QStringLiteral("the time limit of %1 s ran out").arg(options.timeLimitS);
}

// One connection for the whole command: each transfer within the low-speed
// limit, every call within the time limit.
void limit(FtpClient &client, const Options &options)
{
    client.setTimeouts(connectTimeoutS, replyTimeoutS);
    client.setLowSpeedLimit(lowSpeedBytesPerSecond, lowSpeedSeconds);
    client.setDeadline(options.deadline);
}

// Why a call failed, with the time limit named when that is what ended it.
QString failureText(const Error &e, const Options &options)
{
    return options.deadline.hasExpired() ? e.text() + QStringLiteral(" (") + timeLimitText(options) + u')' : e.text();
}

// Whether folder lists name: a file the server names but will not send is
// there and unreadable, not missing.
bool lists(FtpClient &client, const QString &folder, const QString &name)
{
    return !client.nameList(folder, [&](const QString &listed) { return listed.section(u'/', -1) == name; }).isEmpty();
}

// Unread: the server did not give what it holds (no answer, too slow, refused a listed file).
enum class Health { Fresh, Stale, Missing, Unread };

struct Screen {
    QString name;
    std::optional<screenstatus::Summary> status;
    QString problem; // why there is no status
    qint64 ageSeconds = 0;
    Health health = Health::Missing;
};

const char *healthWord(Health health)
{
    switch (health) {
    case Health::Fresh:
        return "fresh";
    case Health::Stale:
        return "STALE";
    case Health::Missing:
        return "MISSING";
    case Health::Unread:
        return "UNREAD";
    }
    return "MISSING";
}

bool aheadOfThisClock(qint64 ageSeconds)
{
    return ageSeconds < -fleet::maxClockAheadSeconds;
}

// "0:05:00", or "87600:00:00 in the future" for a status sent ahead of this
// clock by more than a clock's usual drift (less counts as 0).
QString ageText(qint64 seconds)
{
    const qint64 s = aheadOfThisClock(seconds) ? -seconds : std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3%4")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(aheadOfThisClock(seconds) ? QStringLiteral(" in the future") : QString());
}

// staleAfterSeconds < 0: twice the screen's own period. A screen whose clock
// runs ahead is stale: its owner must see it.
Screen readScreen(FtpClient &client, const Server &server, const QString &name, const Options &options,
                  const QDateTime &now)
{
    Screen screen;
    screen.name = name;
    const QString folder = fleet::screenFolder(server.uploadFolder, name);
    const QString statusName = QString::fromLatin1(fleet::statusName);
    if (options.deadline.hasExpired()) {
        screen.health = Health::Unread;
        screen.problem = QStringLiteral("not read: ") + timeLimitText(options);
        return screen;
    }
    try {
        screen.status = screenstatus::read(client.retrieveBytes(folder, statusName, fleet::maxStatusBytes));
        if (!screen.status)
            screen.problem = QStringLiteral("status.json is not a screen status");
    } catch (const FtpFileError &e) {
        screen.problem = e.text();
        try {
            if (e.reason() == FtpFileError::Reason::NotAFile && lists(client, folder, statusName)) {
                screen.health = Health::Unread;
                screen.problem = QStringLiteral("status.json is there but not sent: ") + e.text();
            }
        } catch (const Error &listing) {
            screen.health = Health::Unread;
            screen.problem = failureText(listing, options);
        }
    } catch (const Error &e) {
        screen.health = Health::Unread;
        screen.problem = failureText(e, options);
    }
    if (!screen.status)
        return screen;
    screen.ageSeconds = screen.status->sentAt.secsTo(now);
    const qint64 period = screen.status->periodSeconds > 0 ? screen.status->periodSeconds : defaultPeriodSeconds;
    const double limit = options.staleAfterSeconds >= 0 ? options.staleAfterSeconds : 2.0 * double(period);
    screen.health =
        double(screen.ageSeconds) > limit || aheadOfThisClock(screen.ageSeconds) ? Health::Stale : Health::Fresh;
    return screen;
}

// What a screen tells of its string's late frames; empty from one that does not.
QString lateFramesText(const screenstatus::Summary &s)
{
    if (!s.lateFramesLastHour)
        return {};
    return QStringLiteral("late frames %1 in the last hour, longest %2 ms")
        .arg(*s.lateFramesLastHour)
        .arg(s.worstIntervalMsLastHour, 0, 'f', 1);
}

QString statusLine(const Screen &screen)
{
    if (!screen.status)
        return QStringLiteral("%1  %2  %3")
            .arg(screen.name, QString::fromLatin1(healthWord(screen.health)), printable(screen.problem));
    const screenstatus::Summary &s = *screen.status;
    QString line = QStringLiteral("%1  %2  seen %3  age %4  dispatcher %5  on air: %6  errors %7")
                       .arg(screen.name, QString::fromLatin1(healthWord(screen.health)), s.sentAt.toString(Qt::ISODate),
                            ageText(screen.ageSeconds), printable(s.dispatcherState),
                            s.onAir.isEmpty() ? QStringLiteral("-") : printable(s.onAir))
                       .arg(s.errorCount);
    if (!s.lastError.isEmpty())
        line += QStringLiteral(" (last: %1)").arg(printable(s.lastError));
    if (const QString late = lateFramesText(s); !late.isEmpty())
        line += QStringLiteral("  ") + late;
    return line + QStringLiteral("  version %1").arg(printable(s.version));
}

std::optional<Options> commonOptions(QStringList &args, QTextStream &err, int defaultTimeLimitS)
{
    Options options;
    options.settingsPath = kadrelctl::takeOption(args, QStringLiteral("--file"));
    if (options.settingsPath.isEmpty())
        options.settingsPath = kadrelctl::programFolder() + QStringLiteral("kadrel.cfg");
    if (const std::optional<QString> stale = kadrelctl::takeOptionValue(args, QStringLiteral("--stale-after"))) {
        bool ok = false;
        const double minutes = stale->toDouble(&ok);
        if (!ok || minutes <= 0) {
            err << "fleet: --stale-after takes minutes, a number above 0 (0.5 is 30 seconds)\n";
            return std::nullopt;
        }
        options.staleAfterSeconds = minutes * 60.0;
    }
    options.timeLimitS = defaultTimeLimitS;
    if (const std::optional<QString> limit = kadrelctl::takeOptionValue(args, QStringLiteral("--time-limit"))) {
        bool ok = false;
        options.timeLimitS = limit->toInt(&ok);
        if (!ok || options.timeLimitS < 0) {
            err << "fleet: --time-limit takes seconds, a whole number (0: no limit)\n";
            return std::nullopt;
        }
    }
    if (options.timeLimitS > 0)
        options.deadline = QDeadlineTimer(std::chrono::seconds(options.timeLimitS));
    return options;
}

QString htmlEscaped(const QString &text)
{
    return printable(text).toHtmlEscaped();
}

// One screen's block of the page; the picture only when its header says it is a PNG of a size shown.
void writeScreenHtml(QSaveFile &page, const Screen &screen, const QByteArray &picture)
{
    const bool bad = screen.health != Health::Fresh;
    const bool shown = fleet::isShownPicture(picture);
    QString html = QStringLiteral("<section class=\"%1\"><h2>%2</h2>")
                       .arg(bad ? QStringLiteral("screen stale") : QStringLiteral("screen"), htmlEscaped(screen.name));
    if (shown)
        html += QStringLiteral("<img alt=\"%1\" src=\"data:image/png;base64,").arg(htmlEscaped(screen.name));
    page.write(html.toUtf8());
    if (shown)
        page.write(picture.toBase64() + "\">");
    html = QStringLiteral("<p class=\"state\">%1</p>").arg(QString::fromLatin1(healthWord(screen.health)));
    if (screen.status) {
        const screenstatus::Summary &s = *screen.status;
        html +=
            QStringLiteral("<p>seen %1, %2</p><p>dispatcher %3; on air: %4</p><p>errors %5%6</p><p>version %7</p>")
                .arg(htmlEscaped(s.sentAt.toString(Qt::ISODate)),
                     ageText(screen.ageSeconds)
                         + (aheadOfThisClock(screen.ageSeconds) ? QString() : QStringLiteral(" ago")),
                     htmlEscaped(s.dispatcherState), htmlEscaped(s.onAir.isEmpty() ? QStringLiteral("-") : s.onAir))
                .arg(s.errorCount)
                .arg(s.lastError.isEmpty() ? QString() : QStringLiteral(" (last: %1)").arg(htmlEscaped(s.lastError)),
                     htmlEscaped(s.version));
        if (const QString late = lateFramesText(s); !late.isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(late);
    } else {
        html += QStringLiteral("<p>%1</p>").arg(htmlEscaped(screen.problem));
    }
    page.write((html + QStringLiteral("</section>\n")).toUtf8());
}

int statusOrReport(const QString &verb, QStringList args, QTextStream &out, QTextStream &err)
{
    QString htmlPath;
    if (verb == QLatin1String("report")) {
        htmlPath = kadrelctl::takeOption(args, QStringLiteral("--html"));
        if (htmlPath.isEmpty()) {
            err << "usage: kadrelctl " << usage << "\n";
            return 2;
        }
    }
    const std::optional<Options> options = commonOptions(args, err, defaultStatusTimeLimitS);
    if (!options)
        return 2;
    if (!args.isEmpty()) {
        err << "usage: kadrelctl " << usage << "\n";
        return 2;
    }
    const Server server = serverOf(options->settingsPath, err);
    FtpClient client;
    client.setAccount(server.account);
    limit(client, *options);
    const QStringList names = screenNames(client, server, err);
    const QDateTime now = QDateTime::currentDateTime();
    bool allFresh = true;
    qsizetype unread = 0;

    std::optional<QSaveFile> page;
    if (!htmlPath.isEmpty()) {
        page.emplace(htmlPath);
        if (!page->open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(htmlPath, page->errorString()));
        page->write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                   "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                                   "img-src data:; style-src 'unsafe-inline'\">"
                                   "<title>Экраны</title><style>"
                                   "body{font-family:sans-serif;display:flex;flex-wrap:wrap;gap:12px}"
                                   ".screen{border:2px solid #4a4;padding:8px;width:660px}"
                                   ".stale{border-color:#c22;background:#fee}.stale .state{color:#c22;font-weight:bold}"
                                   "img{max-width:640px;display:block}</style></head><body>\n"
                                   "<h1>Экраны: %1, %2</h1>\n")
                        .arg(names.size())
                        .arg(now.toString(Qt::ISODate))
                        .toUtf8());
    }
    for (const QString &name : names) {
        const Screen screen = readScreen(client, server, name, *options, now);
        allFresh = allFresh && screen.health == Health::Fresh;
        unread += screen.health == Health::Unread ? 1 : 0;
        out << statusLine(screen) << "\n";
        if (page) {
            QByteArray picture;
            if (screen.health != Health::Unread && !options->deadline.hasExpired()) {
                try {
                    picture = client.retrieveBytes(fleet::screenFolder(server.uploadFolder, name),
                                                   QString::fromLatin1(fleet::pictureName), fleet::maxPictureBytes);
                } catch (const Error &e) {
                    err << "fleet: " << name << ": no picture: " << printable(failureText(e, *options)) << "\n";
                }
            }
            const std::optional<QSize> size = fleet::pngSize(picture);
            if (size && !fleet::isShownPicture(picture))
                err << "fleet: " << name << ": picture not shown: " << size->width() << " x " << size->height()
                    << " px, more than " << fleet::maxShownPictureWidthPx << " x " << fleet::maxShownPictureHeightPx
                    << "\n";
            writeScreenHtml(*page, screen, picture);
        }
    }
    if (page) {
        page->write("</body></html>\n");
        if (!textfile::commitToDisk(*page))
            throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(htmlPath, page->errorString()));
    }
    if (names.isEmpty())
        err << "fleet: no screen has sent its state to " << fleet::screensFolder(server.uploadFolder) << "\n";
    if (unread > 0) {
        err << "fleet: " << unread << " of " << names.size() << " screens could not be read\n";
        return exitUnread;
    }
    return allFresh && !names.isEmpty() ? 0 : exitStale;
}

std::optional<QDateTime> parseMoment(const QString &text, bool endOfDay)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return endOfDay ? QDateTime(date, QTime(23, 59, 59)) : QDateTime(date, QTime(0, 0));
    for (const char *format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm"}) {
        const QDateTime moment = QDateTime::fromString(text, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return std::nullopt;
}

struct Record {
    QDateTime at;
    QString screen;
    QString line;
};

// The protocol files of one screen that may hold records of [from, to]: a
// file is named by the minute it was written, after every record in it, and a
// day past the end covers what a writing period or a restart held back. The
// listing is read as it comes, so a folder of any size is read whole.
QStringList protocolFilesOf(FtpClient &client, const QString &screen, const QString &folder, const QDateTime &from,
                            const QDateTime &to, QTextStream &err)
{
    const QString firstMinute = from.toString(QStringLiteral("yyyyMMddhhmm"));
    const QString lastMinute = to.addDays(1).toString(QStringLiteral("yyyyMMddhhmm"));
    QSet<QString> wanted; // a name listed twice is read once
    QStringList others;
    qsizetype moreOthers = 0;
    QStringList files = client.nameList(folder, [&](const QString &name) {
        if (!fleet::isProtocolFileName(name)) {
            if (name.startsWith(u'.')) // the temporary names of transfers under way
                return false;
            if (others.size() < maxReportedOtherNames)
                others.append(name);
            else
                ++moreOthers;
            return false;
        }
        const QString minute = name.left(12);
        if (minute < firstMinute || minute > lastMinute || wanted.contains(name))
            return false;
        wanted.insert(name);
        return true;
    });
    for (const QString &name : std::as_const(others))
        err << "fleet: " << screen << ": skipped \"" << printable(name) << "\": not a protocol file\n";
    if (moreOthers > 0)
        err << "fleet: " << screen << ": skipped " << moreOthers << " more names that are not protocol files\n";
    files.sort();
    return files;
}

int protocol(QStringList args, QTextStream &out, QTextStream &err)
{
    const std::optional<QString> fromText = kadrelctl::takeOptionValue(args, QStringLiteral("--from"));
    const std::optional<QString> toText = kadrelctl::takeOptionValue(args, QStringLiteral("--to"));
    const QString outPath = kadrelctl::takeOption(args, QStringLiteral("--out"));
    const std::optional<Options> options = commonOptions(args, err, 0);
    if (!options)
        return 2;
    const std::optional<QDateTime> from = parseMoment(fromText.value_or(QString()), false);
    const std::optional<QDateTime> to = parseMoment(toText.value_or(QString()), true);
    if (!args.isEmpty() || !from || !to) {
        err << "usage: kadrelctl " << usage << "\n"
            << "DATE: YYYY-MM-DD (--to: to the end of that day) or \"YYYY-MM-DD hh:mm[:ss]\"\n";
        return 2;
    }
    const Server server = serverOf(options->settingsPath, err);
    FtpClient client;
    client.setAccount(server.account);
    limit(client, *options);
    std::vector<Record> records;
    qsizetype notMerged = 0; // files, or screens whose files could not be listed
    for (const QString &screen : screenNames(client, server, err)) {
        const QString folder = fleet::protocolFolder(server.uploadFolder, screen);
        if (options->deadline.hasExpired()) {
            err << "fleet: " << screen << ": protocol not merged: " << timeLimitText(*options) << "\n";
            ++notMerged;
            continue;
        }
        QStringList files;
        try {
            try {
                files = protocolFilesOf(client, screen, folder, *from, *to, err);
            } catch (const FtpFileError &) {
                // No folder: a screen that has sent no protocol yet. One listed but refused is not merged.
                if (lists(client, fleet::screenFolder(server.uploadFolder, screen),
                          QString::fromLatin1(fleet::protocolFolderName)))
                    throw;
                continue;
            }
        } catch (const Error &e) {
            err << "fleet: " << screen << ": protocol not merged: " << printable(failureText(e, *options)) << "\n";
            ++notMerged;
            continue;
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString &file = files.at(i);
            if (options->deadline.hasExpired()) {
                err << "fleet: " << screen << ": " << files.size() - i
                    << " protocol files not merged: " << timeLimitText(*options) << "\n";
                notMerged += files.size() - i;
                break;
            }
            QByteArray bytes;
            try {
                bytes = client.retrieveBytes(folder, file, fleet::maxProtocolFileBytes);
            } catch (const Error &e) {
                err << "fleet: " << screen << ": skipped " << file << ": " << printable(failureText(e, *options))
                    << "\n";
                ++notMerged;
                continue;
            }
            for (const QString &line : textfile::splitLines(textfile::fromCp1251(bytes))) {
                const QDateTime at =
                    QDateTime::fromString(line.section(u';', 1, 1), QStringLiteral("yyyyMMdd_hh_mm_ss"));
                if (at.isValid() && at >= *from && at <= *to)
                    records.push_back({at, screen, line});
            }
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) { return a.at < b.at; });
    QStringList lines;
    lines.reserve(qsizetype(records.size()));
    for (const Record &record : records)
        lines.append(record.screen + u';' + record.line);
    if (outPath.isEmpty()) {
        // For reading: UTF-8, and no text from a screen drives the terminal.
        out.setEncoding(QStringConverter::Utf8);
        for (const QString &line : std::as_const(lines))
            out << kadrelctl::printable(line, kadrelctl::Backslash::Kept) << "\n";
        out.flush();
    } else {
        textfile::writeBytes(outPath, textfile::joinCrLf(lines));
    }
    err << "fleet: " << records.size() << " records\n";
    if (notMerged > 0) {
        err << "fleet: " << notMerged << " protocol files or folders asked for were not merged (named above)\n";
        return exitUnread;
    }
    return 0;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    const QString verb = args.isEmpty() ? QString() : args.takeFirst();
    try {
        if (verb == QLatin1String("status") || verb == QLatin1String("report"))
            return statusOrReport(verb, args, out, err);
        if (verb == QLatin1String("protocol"))
            return protocol(args, out, err);
    } catch (const Error &e) {
        out.flush();
        err << "fleet: " << printable(e.text()) << "\n";
        return 1;
    }
    err << "usage: kadrelctl " << usage << "\n";
    return 2;
}

const kadrelctl::CommandRegistrar registrar("fleet", usage, run);

} // namespace
