// kadrelctl fleet status|report|protocol: every screen that sends its state
// to the upload server of a settings file, read back over one connection.
// Whatever comes from the server is untrusted: folder names that are not
// screen names are skipped and reported, sizes are capped, texts escaped.

#include "command.h"

#include "app/settings_file.h"
#include "common/error.h"
#include "common/text_file.h"
#include "net/fleet_layout.h"
#include "net/ftp_connection.h"
#include "net/ftp_client.h"
#include "net/screen_status.h"
#include "settings/component_table.h"
#include "settings/net_keys.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace kadrel;

namespace {

const char *const usage =
    "fleet status [--file PATH] [--stale-after MIN] [--time-limit SEC] | "
    "fleet report --html PATH [--file PATH] [--stale-after MIN] [--time-limit SEC] | "
    "fleet protocol --from DATE --to DATE [--out PATH] [--header] [--file PATH] [--time-limit SEC]";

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
    return {ftpAccount(fields, sendSide), fields.text(key::FtpSendRemoteFolder)};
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
// In the page's order: the screens that need the owner first.
enum class Health { Unread, Stale, Missing, Twin, Fresh };

// A screen's state in the status lines and on the page (the program's own language).
struct HealthWords {
    const char *status;
    const char *page;
};
constexpr HealthWords healthWords[] = {{"UNREAD", "не прочитан"},
                                       {"STALE", "устарел"},
                                       {"MISSING", "нет данных"},
                                       {"TWIN", "двойник"},
                                       {"fresh", "в порядке"}};

struct Screen {
    QString name;
    std::optional<screenstatus::Summary> status;
    QString problem; // why there is no status
    qint64 ageSeconds = 0;
    Health health = Health::Missing;
};

const char *healthWord(Health health)
{
    return healthWords[int(health)].status;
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

// Another copy of the program sends under this screen's name: its fresh
// status names the other copies it found there lately.
void markTwin(Screen &screen)
{
    if (screen.health == Health::Fresh && screen.status && !screen.status->otherIds.isEmpty())
        screen.health = Health::Twin;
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
    markTwin(screen);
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

// ---- The report page, in the program's own language.

const char *healthWordOnPage(Health health)
{
    return healthWords[int(health)].page;
}

int troubleRank(Health health)
{
    return int(health);
}

QString dispatcherStateOnPage(const QString &state)
{
    static const std::pair<const char *, const char *> words[] = {{"off", "выключен"},
                                                                  {"armed", "ждёт старта"},
                                                                  {"starting", "запускает"},
                                                                  {"waiting", "ждёт обновления плана"},
                                                                  {"stalled", "остановлен"}};
    for (const auto &[code, word] : words)
        if (state == QLatin1String(code))
            return QString::fromUtf8(word);
    return state;
}

// A moment in the reader's own time, with its zone.
QString localMoment(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss t"));
}

QString spanOnPage(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 с").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 мин").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1 ч %2 мин").arg(seconds / 3600).arg(seconds / 60 % 60);
    return QStringLiteral("%1 д %2 ч").arg(seconds / 86400).arg(seconds / 3600 % 24);
}

QString ageOnPage(qint64 seconds)
{
    if (aheadOfThisClock(seconds))
        return QStringLiteral("на %1 в будущем").arg(spanOnPage(-seconds));
    return QStringLiteral("%1 назад").arg(spanOnPage(std::max<qint64>(0, seconds)));
}

// How long the program had run when it sent its status; empty when it did not tell.
QString uptimeOnPage(const screenstatus::Summary &s)
{
    if (!s.startedAt.isValid() || s.startedAt > s.sentAt)
        return {};
    return QStringLiteral("работает %1").arg(spanOnPage(s.startedAt.secsTo(s.sentAt)));
}

QString lateFramesOnPage(const screenstatus::Summary &s)
{
    if (!s.lateFramesLastHour)
        return QStringLiteral("пропуски: —");
    return QStringLiteral("пропуски: %1").arg(*s.lateFramesLastHour);
}

QString onAirOnPage(const screenstatus::Summary &s)
{
    return QStringLiteral("в эфире: %1")
        .arg(s.onAirFiles.isEmpty() ? QStringLiteral("—") : s.onAirFiles.join(QStringLiteral(", ")));
}

QString pageHead(const std::vector<Screen> &screens, const QDateTime &now)
{
    qsizetype counts[5] = {0, 0, 0, 0, 0};
    for (const Screen &screen : screens)
        ++counts[troubleRank(screen.health)];
    const QString summary =
        QStringLiteral("Экранов: %1 — в порядке: %2, устарели: %3, нет данных: %4, не прочитаны: %5, двойники: %6")
            .arg(screens.size())
            .arg(counts[troubleRank(Health::Fresh)])
            .arg(counts[troubleRank(Health::Stale)])
            .arg(counts[troubleRank(Health::Missing)])
            .arg(counts[troubleRank(Health::Unread)])
            .arg(counts[troubleRank(Health::Twin)]);
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
               "style-src 'unsafe-inline'\"><title>Экраны</title><style>"
               "body{font:12px sans-serif;margin:8px}h1{font-size:18px;margin:0 0 4px}"
               ".summary{font-size:14px;margin:0 0 8px}.grid{display:grid;grid-template-columns:repeat(auto-fill,"
               "228px);gap:6px}.tile{border:2px solid #4a4;padding:3px;overflow:hidden}"
               ".tile.bad{border-color:#c22;background:#fee}.tile p{margin:1px 0;white-space:nowrap;overflow:hidden;"
               "text-overflow:ellipsis}.name{font-weight:bold;font-size:13px}.thumb{height:110px;background:#333;"
               "display:flex;align-items:center;justify-content:center;color:#bbb}"
               ".thumb img{max-width:100%;max-height:110px}.bad .state{color:#c22;font-weight:bold}"
               "table{border-collapse:collapse;margin-top:12px}td,th{border:1px solid #ccc;padding:2px 4px;"
               "text-align:left;vertical-align:top}tr.bad td{background:#fee}</style></head><body>\n"
               "<h1>Экраны</h1><p class=\"summary\">%1</p><p>Отчёт от %2</p>\n<div class=\"grid\">\n")
        .arg(summary.toHtmlEscaped(), localMoment(now).toHtmlEscaped());
}

// One screen's tile: its picture (when its header says it is a PNG of a size shown), state and two rows.
QString tileHtml(const Screen &screen, const QByteArray &picture)
{
    const bool bad = screen.health != Health::Fresh;
    QString html = QStringLiteral("<section class=\"tile%1\"><div class=\"thumb\">").arg(bad ? " bad" : "");
    if (fleet::isShownPicture(picture))
        html += QStringLiteral("<img alt=\"%1\" src=\"data:image/png;base64,%2\">")
                    .arg(htmlEscaped(screen.name), QString::fromLatin1(picture.toBase64()));
    else
        html += QStringLiteral("нет снимка");
    html += QStringLiteral("</div><p class=\"name\">%1</p>").arg(htmlEscaped(screen.name));
    if (screen.status) {
        const screenstatus::Summary &s = *screen.status;
        QStringList running{uptimeOnPage(s), lateFramesOnPage(s)};
        running.removeAll(QString());
        html += QStringLiteral("<p class=\"state\">%1, %2</p><p>%3</p><p>%4</p>")
                    .arg(QString::fromUtf8(healthWordOnPage(screen.health)), ageOnPage(screen.ageSeconds),
                         htmlEscaped(onAirOnPage(s)), running.join(QStringLiteral(" · ")));
    } else {
        html += QStringLiteral("<p class=\"state\">%1</p><p>%2</p>")
                    .arg(QString::fromUtf8(healthWordOnPage(screen.health)), htmlEscaped(screen.problem));
    }
    return html + QStringLiteral("</section>\n");
}

QString detailRowHtml(const Screen &screen)
{
    QStringList cells{htmlEscaped(screen.name), QString::fromUtf8(healthWordOnPage(screen.health))};
    if (screen.status) {
        const screenstatus::Summary &s = *screen.status;
        cells << localMoment(s.sentAt).toHtmlEscaped() << ageOnPage(screen.ageSeconds)
              << htmlEscaped(dispatcherStateOnPage(s.dispatcherState)) << htmlEscaped(onAirOnPage(s))
              << QString::number(s.errorCount) + (s.lastError.isEmpty() ? QString() : u' ' + htmlEscaped(s.lastError))
              << (s.lateFramesLastHour ? QStringLiteral("%1 (самый долгий интервал %2 мс)")
                                             .arg(*s.lateFramesLastHour)
                                             .arg(s.worstIntervalMsLastHour, 0, 'f', 1)
                                       : QStringLiteral("—"))
              << (s.startedAt.isValid() ? localMoment(s.startedAt).toHtmlEscaped() : QStringLiteral("—"))
              << htmlEscaped(s.version);
    } else {
        cells << QStringLiteral("<td colspan=\"8\">%1").arg(htmlEscaped(screen.problem));
    }
    QString row = QStringLiteral("<tr%1>").arg(screen.health != Health::Fresh ? " class=\"bad\"" : "");
    for (const QString &cell : cells)
        row += cell.startsWith(QLatin1String("<td")) ? cell + QStringLiteral("</td>")
                                                     : QStringLiteral("<td>") + cell + QStringLiteral("</td>");
    return row + QStringLiteral("</tr>\n");
}

// The page: a summary, the screens that need the owner first, one tile each in a grid that shows
// thirty screens on one 1920 x 1080 screen, then a table with every detail. Pictures are read one at
// a time, as their tiles are written.
void writeReport(const QString &path, FtpClient &client, const Server &server, const Options &options,
                 std::vector<Screen> screens, const QDateTime &now, QTextStream &err)
{
    std::stable_sort(screens.begin(), screens.end(),
                     [](const Screen &a, const Screen &b) { return troubleRank(a.health) < troubleRank(b.health); });
    textfile::FileWriter page(path);
    page.write(pageHead(screens, now).toUtf8());
    for (const Screen &screen : screens) {
        QByteArray picture;
        if (screen.health != Health::Unread && !options.deadline.hasExpired()) {
            try {
                picture = client.retrieveBytes(fleet::screenFolder(server.uploadFolder, screen.name),
                                               QString::fromLatin1(fleet::pictureName), fleet::maxPictureBytes);
            } catch (const Error &e) {
                err << "fleet: " << screen.name << ": no picture: " << printable(failureText(e, options)) << "\n";
            }
        }
        const std::optional<QSize> size = fleet::pngSize(picture);
        if (size && !fleet::isShownPicture(picture))
            err << "fleet: " << screen.name << ": picture not shown: " << size->width() << " x " << size->height()
                << " px, more than " << fleet::maxShownPictureWidthPx << " x " << fleet::maxShownPictureHeightPx
                << "\n";
        page.write(tileHtml(screen, picture).toUtf8());
    }
    QString table = QStringLiteral("</div>\n<table><tr><th>Экран</th><th>Состояние</th><th>Последний отчёт</th>"
                                   "<th>Давность</th><th>Диспетчер</th><th>Эфир</th><th>Ошибки</th>"
                                   "<th>Пропущено кадров за час</th><th>Запущен</th><th>Версия</th></tr>\n");
    for (const Screen &screen : screens)
        table += detailRowHtml(screen);
    page.write((table + QStringLiteral("</table></body></html>\n")).toUtf8());
    page.commit();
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

    std::vector<Screen> screens;
    screens.reserve(size_t(names.size()));
    for (const QString &name : names) {
        Screen screen = readScreen(client, server, name, *options, now);
        allFresh = allFresh && screen.health == Health::Fresh;
        unread += screen.health == Health::Unread ? 1 : 0;
        out << statusLine(screen) << "\n";
        out.flush();
        screens.push_back(std::move(screen));
    }
    if (!htmlPath.isEmpty())
        writeReport(htmlPath, client, server, *options, std::move(screens), now, err);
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
    const bool header = args.removeAll(QStringLiteral("--header")) > 0;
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
    lines.reserve(qsizetype(records.size()) + 1);
    if (header)
        lines.append(QStringLiteral("экран;номер проката блока;время;индекс;тариф;текст"));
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
