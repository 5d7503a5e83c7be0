// kadrelctl fleet status|report|protocol: every screen that sends its state
// to the upload server of a settings file, read back by the fleet's reader,
// as status lines, a report page or one merged protocol. Texts from the
// server are escaped where they are printed or written into the page.

#include "command.h"
#include "tool_settings.h"

#include "common/error.h"
#include "common/text_file.h"
#include "net/fleet_layout.h"
#include "net/fleet_reader.h"
#include "net/ftp_connection.h"
#include "net/ftp_client.h"
#include "net/screen_status.h"
#include "settings/net_keys.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include <algorithm>
#include <optional>

using namespace kadrel;
using fleet::Health;

namespace {

// The forms are separated by " | ", which the help command splits on to print one per line, so a
// form must not hold that separator itself.
const char *const usage =
    "fleet status [--file PATH] [--stale-after MIN] [--time-limit SEC] | "
    "fleet report --html PATH [--file PATH] [--stale-after MIN] [--time-limit SEC] | "
    "fleet protocol --from DATE --to DATE [--out PATH] [--header] [--file PATH] [--time-limit SEC]";

// Has the same value as the exit code of an Error caught in run; a wrong call returns 2, which
// keeps the two apart for scripts.
constexpr int exitUnread = 1;
// Returned when nothing was left unread but some screen is not fresh, and also when no screen was
// found at all.
constexpr int exitStale = 3;
// status and report end within this by default (0: no limit, the default of protocol).
constexpr int defaultStatusTimeLimitS = 300;

// A text from the server made safe to print, and short.
QString serverText(const QString &text)
{
    // Cutting before escaping keeps an escape from being split in the middle; the printed text can
    // therefore grow beyond 200 characters.
    return kadrelctl::printable(text.left(200));
}

struct Server {
    FtpAccount account;
    QString uploadFolder;
};

// Takes the sending side's account and folder, because the screens' states lie where the program
// uploads them. Warnings from loading are printed and do not stop the command.
Server serverOf(const QString &settingsPath, QTextStream &err)
{
    kadrelctl::ToolSettings settings;
    for (const QString &warning : settings.load(settingsPath))
        err << "fleet: " << warning << "\n";
    return {ftpAccount(settings.fields, sendSide), settings.fields.text(key::FtpSendRemoteFolder)};
}

struct Options {
    QString settingsPath;
    // -1 stands for an option not given. commonOptions refuses 0 and negative numbers, so the
    // command line cannot produce this value itself.
    double staleAfterSeconds = -1;
    int timeLimitS = 0; // 0: none
    // Forever has to be spelled out: a QDeadlineTimer built without arguments has already expired.
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
};

// One connection for the whole command: the reader's notes are printed as they come.
fleet::FleetReader readerOf(FtpClient &client, const Server &server, const Options &options, QTextStream &err)
{
    // The lambda holds err by reference, so the stream must outlive the reader. Both callers keep
    // the reader as a local and get err from outside, which satisfies this.
    return fleet::FleetReader(client, server.uploadFolder, options.timeLimitS, options.deadline,
                              [&err](const QString &note) { err << "fleet: " << note << "\n"; });
}

// A screen's state in the status lines and on the page (the program's own language).
struct HealthWords {
    const char *status;
    const char *page;
};
// Indexed by the numeric value of Health, so the rows must stay in the order of that enum. A new
// state needs its row at the matching place here and a wider counts array in pageHead.
constexpr HealthWords healthWords[fleet::healthCount] = {{"UNREAD", "не прочитан"},
                                                         {"STALE", "устарел"},
                                                         {"MISSING", "нет данных"},
                                                         {"TWIN", "двойник"},
                                                         {"fresh", "в порядке"}};

const char *healthWord(Health health)
{
    return healthWords[int(health)].status;
}

// "0:05:00", or "87600:00:00 in the future" for a status sent ahead of this
// clock by more than a clock's usual drift (less counts as 0).
QString ageText(qint64 seconds)
{
    // Either way s is not negative, so the divisions below need no care for signs. Hours are not
    // folded into days: 3725 gives "1:02:05" and 90000 gives "25:00:00".
    const qint64 s = fleet::isAheadOfThisClock(seconds) ? -seconds : std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3%4")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(fleet::isAheadOfThisClock(seconds) ? QStringLiteral(" in the future") : QString());
}

// What a screen tells of its string's late frames; empty from one that does not.
QString lateFramesText(const screenstatus::Summary &s)
{
    // Asks whether a count was sent, not whether it is above zero: a screen that reports 0 still
    // gets its "late frames 0" text.
    if (!s.lateFramesLastHour)
        return {};
    return QStringLiteral("late frames %1 in the last hour, longest %2 ms")
        .arg(*s.lateFramesLastHour)
        .arg(s.worstIntervalMsLastHour, 0, 'f', 1);
}

QString statusLine(const fleet::ScreenReading &screen)
{
    // Without a status there are no times or counters to show, so the line ends with the reader's
    // reason instead.
    if (!screen.status)
        return QStringLiteral("%1  %2  %3")
            .arg(screen.name, QString::fromLatin1(healthWord(screen.health)), serverText(screen.problem));
    const screenstatus::Summary &s = *screen.status;
    QString line = QStringLiteral("%1  %2  seen %3  age %4  dispatcher %5  on air: %6  errors %7")
                       .arg(screen.name, QString::fromLatin1(healthWord(screen.health)), s.sentAt.toString(Qt::ISODate),
                            ageText(screen.ageSeconds), serverText(s.dispatcherState),
                            s.onAir.isEmpty() ? QStringLiteral("-") : serverText(s.onAir))
                       .arg(s.errorCount);
    if (!s.lastError.isEmpty())
        line += QStringLiteral(" (last: %1)").arg(serverText(s.lastError));
    if (const QString late = lateFramesText(s); !late.isEmpty())
        line += QStringLiteral("  ") + late;
    return line + QStringLiteral("  version %1").arg(serverText(s.version));
}

// Removes the shared options from args, so that whatever is left can be judged by the caller as a
// mistake. When it returns nothing the reason has already been printed, and the callers only
// return 2.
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
        // toInt refuses fractions and numbers too large for an int as well, so 1.5 ends in the
        // message below and is not rounded.
        options.timeLimitS = limit->toInt(&ok);
        if (!ok || options.timeLimitS < 0) {
            err << "fleet: --time-limit takes seconds, a whole number (0: no limit)\n";
            return std::nullopt;
        }
    }
    // The time starts to run here, before the settings are loaded or the server is asked, and it
    // is one limit for the whole command, not one for each screen. With 0 the deadline stays at
    // Forever.
    if (options.timeLimitS > 0)
        options.deadline = QDeadlineTimer(std::chrono::seconds(options.timeLimitS));
    return options;
}

QString htmlEscaped(const QString &text)
{
    // HTML escaping comes last, after the cut to 200 characters, so an entity is never split.
    return serverText(text).toHtmlEscaped();
}

// ---- The report page, in the program's own language.

const char *healthWordOnPage(Health health)
{
    return healthWords[int(health)].page;
}

// The enum's own order serves as the order of trouble, with Unread first and Fresh last. The rank
// is both the sort key of the page and the index into the counts of pageHead, so it has to stay
// within 0 to 4.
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
    // A state not in the table is returned as the screen sent it, so the caller still has to
    // escape the result.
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
    // Shows at most two units and drops the rest: 59 gives "59 с", 3599 gives "59 мин", 5400 gives
    // "1 ч 30 мин" and 90000 gives "1 д 1 ч". Callers pass no negative span, which would fall into
    // this first branch.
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
    // A status from the future has a negative age, so the sign is turned before the span is
    // worded. A small negative age within the allowed drift becomes 0 and reads "0 с назад".
    if (fleet::isAheadOfThisClock(seconds))
        return QStringLiteral("на %1 в будущем").arg(spanOnPage(-seconds));
    return QStringLiteral("%1 назад").arg(spanOnPage(std::max<qint64>(0, seconds)));
}

// How long the program had run when it sent its status; empty when it did not tell.
QString uptimeOnPage(const screenstatus::Summary &s)
{
    // The span runs to the moment of sending, not to now, so a screen that went silent long ago
    // does not seem to be still running. A start later than the sending is treated as not told.
    if (!s.startedAt.isValid() || s.startedAt > s.sentAt)
        return {};
    return QStringLiteral("работает %1").arg(spanOnPage(s.startedAt.secsTo(s.sentAt)));
}

QString lateFramesOnPage(const screenstatus::Summary &s)
{
    // Unlike lateFramesText this is never empty: the dash tells a screen that sent no count from
    // one that counted 0.
    if (!s.lateFramesLastHour)
        return QStringLiteral("пропуски: —");
    return QStringLiteral("пропуски: %1").arg(*s.lateFramesLastHour);
}

QString onAirOnPage(const screenstatus::Summary &s)
{
    // The file names are joined as they were sent. Callers pass the result through htmlEscaped,
    // which also cuts it at 200 characters, label included.
    return QStringLiteral("в эфире: %1")
        .arg(s.onAirFiles.isEmpty() ? QStringLiteral("—") : s.onAirFiles.join(QStringLiteral(", ")));
}

QString pageHead(const std::vector<fleet::ScreenReading> &screens, const QDateTime &now)
{
    // One counter for each Health value, indexed by troubleRank.
    qsizetype counts[5] = {0, 0, 0, 0, 0};
    for (const fleet::ScreenReading &screen : screens)
        ++counts[troubleRank(screen.health)];
    const QString summary =
        QStringLiteral("Экранов: %1 — в порядке: %2, устарели: %3, нет данных: %4, не прочитаны: %5, двойники: %6")
            .arg(screens.size())
            .arg(counts[troubleRank(Health::Fresh)])
            .arg(counts[troubleRank(Health::Stale)])
            .arg(counts[troubleRank(Health::Missing)])
            .arg(counts[troubleRank(Health::Unread)])
            .arg(counts[troubleRank(Health::Twin)]);
    // The policy admits only inline styles and data: images, so a script, a linked style sheet or
    // a picture by address would not work without changing it. With columns of 228 px, gaps of 6
    // px and margins of 8 px, a 1920 px window holds 8 tiles in a row (1866 of 1904 px), so thirty
    // screens take four rows. The "%" in the style is followed by ";", not a digit, so arg does
    // not take it for a placeholder.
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
QString tileHtml(const fleet::ScreenReading &screen, const QByteArray &picture)
{
    const bool bad = screen.health != Health::Fresh;
    QString html = QStringLiteral("<section class=\"tile%1\"><div class=\"thumb\">").arg(bad ? " bad" : "");
    // The name and the picture go in through one arg call. With two chained calls, a "%2" inside a
    // screen's name would be replaced by the picture data.
    if (fleet::isShownPicture(picture))
        html += QStringLiteral("<img alt=\"%1\" src=\"data:image/png;base64,%2\">")
                    .arg(htmlEscaped(screen.name), QString::fromLatin1(picture.toBase64()));
    else
        html += QStringLiteral("нет снимка");
    html += QStringLiteral("</div><p class=\"name\">%1</p>").arg(htmlEscaped(screen.name));
    if (screen.status) {
        const screenstatus::Summary &s = *screen.status;
        QStringList running{uptimeOnPage(s), lateFramesOnPage(s)};
        // Only the uptime can be empty here; removing it keeps the row from beginning with a
        // separator.
        running.removeAll(QString());
        // The last row is not escaped because it is built from fixed words and numbers alone,
        // while the on-air row carries file names from the screen.
        html += QStringLiteral("<p class=\"state\">%1, %2</p><p>%3</p><p>%4</p>")
                    .arg(QString::fromUtf8(healthWordOnPage(screen.health)), ageOnPage(screen.ageSeconds),
                         htmlEscaped(onAirOnPage(s)), running.join(QStringLiteral(" · ")));
    } else {
        html += QStringLiteral("<p class=\"state\">%1</p><p>%2</p>")
                    .arg(QString::fromUtf8(healthWordOnPage(screen.health)), htmlEscaped(screen.problem));
    }
    return html + QStringLiteral("</section>\n");
}

QString detailRowHtml(const fleet::ScreenReading &screen)
{
    // A row has ten columns: these two and the eight added below when there is a status. The order
    // has to match the table head in writeReport.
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
        // One cell spans the eight columns that a status would fill, so a column added above must
        // be counted here too. The closing tag is left to the loop below.
        cells << QStringLiteral("<td colspan=\"8\">%1").arg(htmlEscaped(screen.problem));
    }
    QString row = QStringLiteral("<tr%1>").arg(screen.health != Health::Fresh ? " class=\"bad\"" : "");
    // A cell that brings its own opening tag is recognised by its start. Text from a screen cannot
    // pass for one, since escaping has already turned its "<" into an entity.
    for (const QString &cell : cells)
        row += cell.startsWith(QLatin1String("<td")) ? cell + QStringLiteral("</td>")
                                                     : QStringLiteral("<td>") + cell + QStringLiteral("</td>");
    return row + QStringLiteral("</tr>\n");
}

// The page: a summary, the screens that need the owner first, one tile each in a grid that shows
// thirty screens on one 1920 x 1080 screen, then a table with every detail. Pictures are read one at
// a time, as their tiles are written.
void writeReport(const QString &path, fleet::FleetReader &reader, std::vector<fleet::ScreenReading> screens,
                 const QDateTime &now, QTextStream &err)
{
    // The stable sort keeps screens of equal rank in the order in which the reader listed them, so
    // their tiles do not change places between reports.
    std::stable_sort(screens.begin(), screens.end(), [](const fleet::ScreenReading &a, const fleet::ScreenReading &b) {
        return troubleRank(a.health) < troubleRank(b.health);
    });
    textfile::FileWriter page(path);
    page.write(pageHead(screens, now).toUtf8());
    for (const fleet::ScreenReading &screen : screens) {
        // This is another read from the server, made while the page is being written. Taking one
        // picture at a time means that the pictures of a large fleet are not all held in memory
        // together.
        const QByteArray picture = reader.picture(screen);
        const std::optional<QSize> size = fleet::pngSize(picture);
        // Only a picture with a readable size that is too large is reported. One without a
        // readable PNG size passes without a message, and its tile says "нет снимка".
        if (size && !fleet::isShownPicture(picture))
            err << "fleet: " << screen.name << ": picture not shown: " << size->width() << " x " << size->height()
                << " px, more than " << fleet::maxShownPictureWidthPx << " x " << fleet::maxShownPictureHeightPx
                << "\n";
        page.write(tileHtml(screen, picture).toUtf8());
    }
    // The first tag closes the grid that pageHead opened.
    QString table = QStringLiteral("</div>\n<table><tr><th>Экран</th><th>Состояние</th><th>Последний отчёт</th>"
                                   "<th>Давность</th><th>Диспетчер</th><th>Эфир</th><th>Ошибки</th>"
                                   "<th>Пропущено кадров за час</th><th>Запущен</th><th>Версия</th></tr>\n");
    for (const fleet::ScreenReading &screen : screens)
        table += detailRowHtml(screen);
    page.write((table + QStringLiteral("</table></body></html>\n")).toUtf8());
    // Comes after the last write; an Error thrown while the page is being built leaves the
    // function without reaching it.
    page.commit();
}

// Both verbs read the screens and print the same status lines; report then writes the page from
// those readings, so page and lines agree. The exit code is also worked out in the same way for
// both.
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
    // Possible only after all known options have been taken out: anything still here is a misspelt
    // option or a stray word.
    if (!args.isEmpty()) {
        err << "usage: kadrelctl " << usage << "\n";
        return 2;
    }
    const Server server = serverOf(options->settingsPath, err);
    FtpClient client;
    client.setAccount(server.account);
    fleet::FleetReader reader = readerOf(client, server, *options, err);
    const QStringList names = reader.screenNames();
    // Taken once, so that the ages of all screens and the date on the page refer to the same
    // moment, however long the reading takes.
    const QDateTime now = QDateTime::currentDateTime();
    bool allFresh = true;
    qsizetype unread = 0;

    std::vector<fleet::ScreenReading> screens;
    screens.reserve(size_t(names.size()));
    for (const QString &name : names) {
        fleet::ScreenReading screen = reader.readScreen(name, options->staleAfterSeconds, now);
        allFresh = allFresh && screen.health == Health::Fresh;
        unread += screen.health == Health::Unread ? 1 : 0;
        out << statusLine(screen) << "\n";
        // Flushed for each screen, so the lines appear while a slow server is still being read and
        // are not lost from view if a later step fails.
        out.flush();
        screens.push_back(std::move(screen));
    }
    // The readings are moved away here; what follows relies only on names, unread and allFresh.
    if (!htmlPath.isEmpty())
        writeReport(htmlPath, reader, std::move(screens), now, err);
    if (names.isEmpty())
        err << "fleet: no screen has sent its state to " << reader.screensFolder() << "\n";
    // Unread screens outweigh stale ones: with one unread and two stale screens the result is 1,
    // not 3.
    if (unread > 0) {
        err << "fleet: " << unread << " of " << names.size() << " screens could not be read\n";
        return exitUnread;
    }
    // The test for names is needed because allFresh keeps its starting value of true when the loop
    // has nothing to read.
    return allFresh && !names.isEmpty() ? 0 : exitStale;
}

std::optional<QDateTime> parseMoment(const QString &text, bool endOfDay)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // A bare date means the first or the last second of that day, so the same date given to --from
    // and --to spans 00:00:00 to 23:59:59.
    if (date.isValid())
        return endOfDay ? QDateTime(date, QTime(23, 59, 59)) : QDateTime(date, QTime(0, 0));
    for (const char *format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm"}) {
        const QDateTime moment = QDateTime::fromString(text, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return std::nullopt;
}

int protocol(QStringList args, QTextStream &out, QTextStream &err)
{
    const std::optional<QString> fromText = kadrelctl::takeOptionValue(args, QStringLiteral("--from"));
    const std::optional<QString> toText = kadrelctl::takeOptionValue(args, QStringLiteral("--to"));
    const QString outPath = kadrelctl::takeOption(args, QStringLiteral("--out"));
    // removeAll accepts the flag at any place and more than once, and leaves no copy behind to be
    // taken for a stray argument.
    const bool header = args.removeAll(QStringLiteral("--header")) > 0;
    const std::optional<Options> options = commonOptions(args, err, 0);
    if (!options)
        return 2;
    // A missing option becomes an empty text, which parseMoment cannot read, so absent and
    // unreadable dates end in the same usage message.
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
    fleet::FleetReader reader = readerOf(client, server, *options, err);
    const fleet::MergedProtocol merged = reader.mergeProtocol(*from, *to);
    QStringList lines;
    lines.reserve(qsizetype(merged.records.size()) + 1);
    if (header)
        lines.append(QString::fromUtf8(fleet::mergedHeader));
    for (const fleet::ProtocolRecord &record : merged.records)
        lines.append(fleet::mergedLine(record));
    // The two outputs differ on purpose: the terminal gets escaped lines with plain line ends,
    // while the file gets the merged lines unescaped and joined with CR LF.
    if (outPath.isEmpty()) {
        // For reading: UTF-8, and no text from a screen drives the terminal.
        out.setEncoding(QStringConverter::Utf8);
        for (const QString &line : std::as_const(lines))
            out << kadrelctl::printable(line, kadrelctl::Backslash::Kept) << "\n";
        out.flush();
    } else {
        textfile::writeBytes(outPath, textfile::joinCrLf(lines));
    }
    // The count goes to standard error, so standard output holds nothing but the protocol and can
    // be piped on. The header line is not counted.
    err << "fleet: " << merged.records.size() << " records\n";
    // The records that could be merged have been written by now; the exit code tells a script that
    // they are not complete.
    if (merged.notMerged > 0) {
        err << "fleet: " << merged.notMerged << " protocol files or folders asked for were not merged (named above)\n";
        return exitUnread;
    }
    return 0;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    const QString verb = args.isEmpty() ? QString() : args.takeFirst();
    // The functions above report failures of the server, the settings or the files by throwing
    // Error, and this is the one place where such an error becomes a message and exit code 1.
    try {
        if (verb == QLatin1String("status") || verb == QLatin1String("report"))
            return statusOrReport(verb, args, out, err);
        if (verb == QLatin1String("protocol"))
            return protocol(args, out, err);
    } catch (const Error &e) {
        // Pushes out the lines already produced, so that they stand before the error when both
        // streams go to the same log.
        out.flush();
        err << "fleet: " << serverText(e.text()) << "\n";
        return 1;
    }
    // Reached with no verb or an unknown one, since both known verbs return from inside the try.
    err << "usage: kadrelctl " << usage << "\n";
    return 2;
}

// Its constructor runs before main and adds the command to the list, so the dispatcher needs no
// mention of it.
const kadrelctl::CommandRegistrar registrar("fleet", usage, run);

} // namespace
