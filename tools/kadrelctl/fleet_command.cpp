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
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

using namespace kadrel;

namespace {

const char *const usage = "fleet status [--file PATH] [--stale-after MIN] | "
                          "fleet report --html PATH [--file PATH] [--stale-after MIN] | "
                          "fleet protocol --from DATE --to DATE [--out PATH] [--file PATH]";

constexpr int exitStale = 3;
constexpr qint64 defaultPeriodSeconds = 5 * 60;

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

enum class Health { Fresh, Stale, Missing, Twin };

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
    case Health::Twin:
        return "TWIN";
    }
    return "MISSING";
}

QString ageText(qint64 seconds)
{
    const qint64 s = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Another copy of the program sends under this screen's name: its fresh
// status names the other copies it found there lately.
void markTwin(Screen &screen)
{
    if (screen.health == Health::Fresh && screen.status && !screen.status->otherIds.isEmpty())
        screen.health = Health::Twin;
}

// staleAfterSeconds < 0: twice the screen's own period.
Screen readScreen(FtpClient &client, const Server &server, const QString &name, double staleAfterSeconds,
                  const QDateTime &now)
{
    Screen screen;
    screen.name = name;
    try {
        screen.status =
            screenstatus::read(client.retrieveBytes(fleet::screenFolder(server.uploadFolder, name),
                                                    QString::fromLatin1(fleet::statusName), fleet::maxStatusBytes));
        if (!screen.status)
            screen.problem = QStringLiteral("status.json is not a screen status");
    } catch (const Error &e) {
        screen.problem = e.text();
    }
    if (!screen.status)
        return screen;
    screen.ageSeconds = screen.status->sentAt.secsTo(now);
    const qint64 period = screen.status->periodSeconds > 0 ? screen.status->periodSeconds : defaultPeriodSeconds;
    const double limit = staleAfterSeconds >= 0 ? staleAfterSeconds : 2.0 * double(period);
    screen.health = double(screen.ageSeconds) > limit ? Health::Stale : Health::Fresh;
    markTwin(screen);
    return screen;
}

QString statusLine(const Screen &screen)
{
    if (!screen.status)
        return QStringLiteral("%1  MISSING  %2").arg(screen.name, printable(screen.problem));
    const screenstatus::Summary &s = *screen.status;
    QString line = QStringLiteral("%1  %2  seen %3  age %4  dispatcher %5  on air: %6  errors %7")
                       .arg(screen.name, QString::fromLatin1(healthWord(screen.health)), s.sentAt.toString(Qt::ISODate),
                            ageText(screen.ageSeconds), printable(s.dispatcherState),
                            s.onAir.isEmpty() ? QStringLiteral("-") : printable(s.onAir))
                       .arg(s.errorCount);
    if (!s.lastError.isEmpty())
        line += QStringLiteral(" (last: %1)").arg(printable(s.lastError));
    return line + QStringLiteral("  version %1").arg(printable(s.version));
}

struct Options {
    QString settingsPath;
    double staleAfterSeconds = -1;
};

std::optional<Options> commonOptions(QStringList &args, QTextStream &err)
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
    return options;
}

QString htmlEscaped(const QString &text)
{
    return printable(text).toHtmlEscaped();
}

// One screen's block of the page; the picture only when it is a PNG.
void writeScreenHtml(textfile::FileWriter &page, const Screen &screen, const QByteArray &picture)
{
    const bool bad = screen.health != Health::Fresh;
    QString html = QStringLiteral("<section class=\"%1\"><h2>%2</h2>")
                       .arg(bad ? QStringLiteral("screen stale") : QStringLiteral("screen"), htmlEscaped(screen.name));
    if (picture.startsWith("\x89PNG\r\n\x1a\n"))
        html += QStringLiteral("<img alt=\"%1\" src=\"data:image/png;base64,").arg(htmlEscaped(screen.name));
    page.write(html.toUtf8());
    if (picture.startsWith("\x89PNG\r\n\x1a\n"))
        page.write(picture.toBase64() + "\">");
    html = QStringLiteral("<p class=\"state\">%1</p>").arg(QString::fromLatin1(healthWord(screen.health)));
    if (screen.status) {
        const screenstatus::Summary &s = *screen.status;
        html +=
            QStringLiteral("<p>seen %1, %2 ago</p><p>dispatcher %3; on air: %4</p><p>errors %5%6</p><p>version %7</p>")
                .arg(htmlEscaped(s.sentAt.toString(Qt::ISODate)), ageText(screen.ageSeconds),
                     htmlEscaped(s.dispatcherState), htmlEscaped(s.onAir.isEmpty() ? QStringLiteral("-") : s.onAir))
                .arg(s.errorCount)
                .arg(s.lastError.isEmpty() ? QString() : QStringLiteral(" (last: %1)").arg(htmlEscaped(s.lastError)),
                     htmlEscaped(s.version));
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
    const std::optional<Options> options = commonOptions(args, err);
    if (!options)
        return 2;
    if (!args.isEmpty()) {
        err << "usage: kadrelctl " << usage << "\n";
        return 2;
    }
    const Server server = serverOf(options->settingsPath, err);
    FtpClient client;
    client.setAccount(server.account);
    const QStringList names = screenNames(client, server, err);
    const QDateTime now = QDateTime::currentDateTime();
    bool allFresh = true;

    std::optional<textfile::FileWriter> page;
    if (!htmlPath.isEmpty()) {
        page.emplace(htmlPath);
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
        const Screen screen = readScreen(client, server, name, options->staleAfterSeconds, now);
        allFresh = allFresh && screen.health == Health::Fresh;
        out << statusLine(screen) << "\n";
        if (page) {
            QByteArray picture;
            try {
                picture = client.retrieveBytes(fleet::screenFolder(server.uploadFolder, name),
                                               QString::fromLatin1(fleet::pictureName), fleet::maxPictureBytes);
            } catch (const Error &e) {
                err << "fleet: " << name << ": no picture: " << printable(e.text()) << "\n";
            }
            writeScreenHtml(*page, screen, picture);
        }
    }
    if (page) {
        page->write("</body></html>\n");
        page->commit();
    }
    if (names.isEmpty())
        err << "fleet: no screen has sent its state to " << fleet::screensFolder(server.uploadFolder) << "\n";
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

int protocol(QStringList args, QTextStream &out, QTextStream &err)
{
    const std::optional<QString> fromText = kadrelctl::takeOptionValue(args, QStringLiteral("--from"));
    const std::optional<QString> toText = kadrelctl::takeOptionValue(args, QStringLiteral("--to"));
    const QString outPath = kadrelctl::takeOption(args, QStringLiteral("--out"));
    const std::optional<Options> options = commonOptions(args, err);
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
    // A file is named by the minute it was written, after every record in it.
    const QString firstFile = from->toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral(".csv");
    std::vector<Record> records;
    for (const QString &screen : screenNames(client, server, err)) {
        const QString folder = fleet::protocolFolder(server.uploadFolder, screen);
        QStringList files;
        try {
            files = client.nameList(folder);
        } catch (const Error &) {
            continue; // a screen that has sent no protocol yet
        }
        files.sort();
        for (const QString &file : std::as_const(files)) {
            if (!fleet::isProtocolFileName(file)) {
                if (!file.startsWith(u'.')) // the temporary names of transfers under way
                    err << "fleet: " << screen << ": skipped \"" << printable(file) << "\": not a protocol file\n";
                continue;
            }
            if (file < firstFile)
                continue;
            const QByteArray bytes = client.retrieveBytes(folder, file, fleet::maxProtocolFileBytes);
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
    const QByteArray csv = textfile::joinCrLf(lines);
    if (outPath.isEmpty()) {
        out.flush();
        QFile stdoutFile;
        stdoutFile.open(stdout, QIODevice::WriteOnly);
        stdoutFile.write(csv);
    } else {
        textfile::writeBytes(outPath, csv);
    }
    err << "fleet: " << records.size() << " records\n";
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
