/*
 * Writes a screen's state as compact JSON, reads such JSON back into a short summary, measures the
 * process's memory and a folder's free space, and gathers logged errors. The writer and the reader
 * meet only in the key names, so a key renamed in one must be renamed in the other. Both shorten
 * and clean their texts the same way, since the reader does not rely on the sender having done so.
 * Errors collect in one process-wide log under a mutex: a Qt message handler, installed while a
 * RecentErrors object lives, adds to it, and taking the errors empties it.
 */
#include "screen_status.h"

#include "fleet_layout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace kadrel {

namespace screenstatus {

namespace {

// Shortens first, so the loop is bounded however long the input is. Each control character becomes
// one space, so "a\nb" turns into "a b" and the length stays.
QString cut(const QString &text)
{
    QString line = text.left(maxTextChars);
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return line;
}

// The offset from UTC is fixed into the value because Qt's ISO text of a plain local time carries
// none, and a reader in another time zone would take it for a different instant. An invalid time
// becomes null.
QJsonValue moment(const QDateTime &at)
{
    return at.isValid() ? QJsonValue(at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate)) : QJsonValue();
}

// A negative value means "not known", as residentKiB() and freeMiB() return it, and is written as
// null rather than as a figure.
QJsonValue number(qint64 value)
{
    return value < 0 ? QJsonValue() : QJsonValue(double(value));
}

QStringList cutIds(const QStringList &ids)
{
    // This list hides the function of the same name, hence the qualified call in the loop.
    QStringList cut;
    for (const QString &id : ids.mid(0, maxOtherIds))
        cut.append(screenstatus::cut(id.left(64)));
    return cut;
}

} // namespace

QByteArray toJson(const ScreenState &state)
{
    QJsonArray outputs;
    for (const OnAirOutput &output : state.outputs)
        outputs.append(QJsonObject{{QStringLiteral("letter"), cut(output.letter)},
                                   {QStringLiteral("slot"), cut(output.slot)},
                                   {QStringLiteral("file"), cut(output.file)},
                                   {QStringLiteral("since"), moment(output.since)},
                                   {QStringLiteral("planLine"), cut(output.planLine)}});
    QJsonArray errors;
    // Only the tail of the list is written: with a limit of 3 and 5 errors, first is 2 and entries
    // 2 to 4 go out. The comparison comes before the subtraction because an unsigned difference
    // would wrap for a short list.
    const size_t first = state.errors.size() > size_t(maxErrorsListed) ? state.errors.size() - maxErrorsListed : 0;
    for (size_t i = first; i < state.errors.size(); ++i)
        errors.append(QJsonObject{{QStringLiteral("at"), moment(state.errors[i].at)},
                                  {QStringLiteral("text"), cut(state.errors[i].text)}});
    // The error count is sent apart from the listed errors and may exceed their number. The worst
    // interval is rounded to a tenth: 16.68 becomes 167, then 16.7.
    const QJsonObject all{
        {QStringLiteral("format"), formatVersion},
        {QStringLiteral("version"), cut(state.version)},
        {QStringLiteral("screen"), cut(state.screenName)},
        {QStringLiteral("id"), cut(state.id)},
        {QStringLiteral("otherIds"), QJsonArray::fromStringList(cutIds(state.otherIds))},
        {QStringLiteral("sentAt"), moment(state.sentAt)},
        {QStringLiteral("startedAt"), moment(state.startedAt)},
        {QStringLiteral("periodSeconds"), double(state.periodSeconds)},
        {QStringLiteral("dispatcher"),
         QJsonObject{
             {QStringLiteral("on"), state.dispatcherOn},
             {QStringLiteral("state"), cut(state.dispatcherState)},
             {QStringLiteral("onAir"), state.onAirLine.isEmpty() ? QJsonValue() : QJsonValue(cut(state.onAirLine))},
             {QStringLiteral("nextStart"), cut(state.nextStart)},
             {QStringLiteral("lastStartLatenessMs"),
              state.lastStartLatenessMs ? QJsonValue(double(*state.lastStartLatenessMs)) : QJsonValue()}}},
        {QStringLiteral("string"),
         QJsonObject{
             {QStringLiteral("running"), state.stringRunning},
             {QStringLiteral("line"), state.stringLine},
             {QStringLiteral("pass"), state.stringPass},
             {QStringLiteral("lateFramesLastHour"), double(state.stringLateFramesLastHour)},
             {QStringLiteral("worstIntervalMsLastHour"), std::round(state.stringWorstIntervalMsLastHour * 10) / 10}}},
        {QStringLiteral("outputs"), outputs},
        {QStringLiteral("errors"),
         QJsonObject{{QStringLiteral("count"), state.errorCount}, {QStringLiteral("last"), errors}}},
        {QStringLiteral("residentKiB"), number(state.residentKiB)},
        {QStringLiteral("freeMiB"),
         QJsonObject{{QStringLiteral("programFolder"), number(state.programFolderFreeMiB)},
                     {QStringLiteral("protocolFolder"), number(state.protocolFolderFreeMiB)}}},
    };
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

std::optional<Summary> read(const QByteArray &json)
{
    // Checked before parsing, so an oversized document costs no parsing work.
    if (json.size() > fleet::maxStatusBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject all = document.object();
    Summary summary;
    // The sending time is the one required field: missing or unreadable, it rejects the whole
    // document. Other missing fields give empty or zero values or keep their defaults.
    summary.sentAt = QDateTime::fromString(all.value(QStringLiteral("sentAt")).toString(), Qt::ISODate);
    if (!summary.sentAt.isValid())
        return std::nullopt;
    summary.screenName = cut(all.value(QStringLiteral("screen")).toString());
    summary.startedAt = QDateTime::fromString(all.value(QStringLiteral("startedAt")).toString(), Qt::ISODate);
    summary.version = cut(all.value(QStringLiteral("version")).toString());
    summary.id = cut(all.value(QStringLiteral("id")).toString().left(64));
    QStringList otherIds;
    // Empty and non-string ids are dropped before cutIds() counts, so they take no place within
    // its limit.
    for (const QJsonValue &id : all.value(QStringLiteral("otherIds")).toArray())
        if (id.isString() && !id.toString().isEmpty())
            otherIds.append(id.toString());
    summary.otherIds = cutIds(otherIds);
    // A screen can be set to a day at most: a longer period would keep a dead screen fresh.
    summary.periodSeconds =
        qint64(std::clamp(all.value(QStringLiteral("periodSeconds")).toDouble(), 0.0, double(fleet::maxPeriodSeconds)));
    summary.dispatcherState =
        cut(all.value(QStringLiteral("dispatcher")).toObject().value(QStringLiteral("state")).toString());
    QStringList onAir;
    const QJsonArray outputs = all.value(QStringLiteral("outputs")).toArray();
    for (qsizetype i = 0; i < outputs.size() && i < 16; ++i) {
        const QJsonObject output = outputs.at(i).toObject();
        const QString file = output.value(QStringLiteral("file")).toString();
        // Letter "A", slot "1" and file "x.avi" give "A1 x.avi"; without a file the trailing space
        // is trimmed, leaving "A1".
        onAir << cut(output.value(QStringLiteral("letter")).toString() + output.value(QStringLiteral("slot")).toString()
                     + u' ' + file)
                     .trimmed();
        // Both separators are handled, whichever system wrote the path: "video/a\b.avi" gives
        // "b.avi". A path without a final name adds nothing, so this list can be shorter than the
        // outputs.
        if (const QString name = cut(file.section(u'/', -1).section(u'\\', -1)); !name.isEmpty())
            summary.onAirFiles << name;
    }
    summary.onAir = onAir.join(QStringLiteral(", "));
    // A screen's own figures, read within what an hour of frames can hold.
    const QJsonObject string = all.value(QStringLiteral("string")).toObject();
    // A missing or null figure leaves the field at its default instead of becoming 0, unlike the
    // interval below.
    if (const QJsonValue late = string.value(QStringLiteral("lateFramesLastHour")); late.isDouble())
        summary.lateFramesLastHour = qint64(std::clamp(late.toDouble(), 0.0, 3600.0 * 500));
    summary.worstIntervalMsLastHour =
        std::clamp(string.value(QStringLiteral("worstIntervalMsLastHour")).toDouble(), 0.0, 3600.0 * 1000);
    const QJsonObject errors = all.value(QStringLiteral("errors")).toObject();
    summary.errorCount = errors.value(QStringLiteral("count")).toInt();
    const QJsonArray last = errors.value(QStringLiteral("last")).toArray();
    // The array's end is the newest error, provided the sender's list runs from oldest to newest,
    // as take() returns it.
    if (!last.isEmpty())
        summary.lastError = cut(last.last().toObject().value(QStringLiteral("text")).toString());
    return summary;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   12345 kB" loses its six-character label and the padding, and the
    // first word, 12345, is the result.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qint64 freeMiB(const QString &folder)
{
    if (folder.isEmpty())
        return -1;
    const QStorageInfo storage(folder);
    // Whole MiB, rounded down, of the space this user may fill, which can be less than all that is
    // free.
    return storage.isValid() ? storage.bytesAvailable() / (1024 * 1024) : -1;
}

} // namespace screenstatus

namespace {

constexpr size_t keptErrors = size_t(screenstatus::maxErrorsListed);

// The count covers every error since the last take(), while the list keeps just the newest, so the
// count can be the larger.
struct ErrorLog {
    std::mutex mutex;
    int count = 0;
    std::deque<LoggedError> last;
    QtMessageHandler previous = nullptr;
    bool installed = false;

    void append(const QString &text, const QDateTime &at) // under the mutex
    {
        ++count;
        last.push_back({at, text.left(screenstatus::maxTextChars)});
        if (last.size() > keptErrors)
            last.pop_front();
    }
};

ErrorLog &errorLog()
{
    static ErrorLog log;
    return log;
}

// Qt may call this from any thread. The previous handler is copied under the mutex but called
// after its release: a handler that logs would otherwise come back here and block on a mutex its
// own thread holds.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    ErrorLog &log = errorLog();
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(log.mutex);
        previous = log.previous;
        // Debug and info messages are passed on without being recorded. The flag covers calls
        // still under way once the destructor has cleared it.
        if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && log.installed) {
            // Messages of the program's own and the default category are kept bare; others get the
            // category in front, as in "qt.network text".
            const QString category = QString::fromLatin1(context.category ? context.category : "");
            log.append(category.startsWith(QLatin1String("kadrel")) || category == QLatin1String("default")
                           ? text
                           : category + u' ' + text,
                       QDateTime::currentDateTime());
        }
    }
    if (previous)
        previous(type, context, text);
}

} // namespace

// Needs to be the only live object of its kind, since the log has room for one previous handler.
RecentErrors::RecentErrors()
{
    ErrorLog &log = errorLog();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    std::lock_guard lock(log.mutex);
    log.previous = previous;
    log.installed = true;
}

// Recording stops before the old handler returns. The stored pointer is left in place, so a call
// already inside recordMessage() can still pass its message on.
RecentErrors::~RecentErrors()
{
    ErrorLog &log = errorLog();
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(log.mutex);
        log.installed = false;
        previous = log.previous;
    }
    qInstallMessageHandler(previous);
}

// Adds an error directly, without Qt's logging: it counts like a logged one but reaches no message
// handler.
void RecentErrors::record(const QString &text, const QDateTime &at)
{
    ErrorLog &log = errorLog();
    std::lock_guard lock(log.mutex);
    log.append(text, at);
}

// Copying and clearing happen under one lock, so an error falls into exactly one take. With a
// limit of 3, seven errors return the count 7 and the last three texts.
std::pair<int, std::vector<LoggedError>> RecentErrors::take()
{
    ErrorLog &log = errorLog();
    std::lock_guard lock(log.mutex);
    std::pair<int, std::vector<LoggedError>> taken{log.count, {log.last.begin(), log.last.end()}};
    log.count = 0;
    log.last.clear();
    return taken;
}

} // namespace kadrel
