/*
 * Each shown line is formatted once and goes to the pending list, the visible log and, while
 * writing is on, the journal through a worker. write() turns the pending list into the minute's
 * file, and only after that succeeds does it empty both lists and queue the journal's removal. The
 * timer's path leaves an existing file alone, while the exit and recovery paths extend it. Both of
 * those drain the worker first, so earlier journal work is finished before they go on.
 */
#include "display_protocol.h"

#include "settings/keys.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/protocol_format.h"
#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kadrel {

namespace {
Q_LOGGING_CATEGORY(protocolLog, "kadrel.protocol")
constexpr qint64 msPerMinute = 60000;
} // namespace

DisplayProtocol::DisplayProtocol(Context &context, QObject *parent)
    : QObject(parent), m_context(context), m_timer(context.clock.createTimer(QStringLiteral("Timer7")))
{
    m_timer->setCallback([this] { writeFile(); });
    m_context.fields.watch(key::ProtocolWriting, this, [this] { applyTimer(); });
    m_context.fields.watch(key::ProtocolPeriodMin, this, [this] { applyTimer(); });
    applyTimer();
}

DisplayProtocol::~DisplayProtocol()
{
    drainJournal();
}

void DisplayProtocol::drainJournal()
{
    m_journal.waitForDone();
}

void DisplayProtocol::applyTimer()
{
    // Widened before the multiplication; a setting of 5 gives 300000 ms.
    const qint64 intervalMs = qint64(m_context.fields.number(key::ProtocolPeriodMin)) * msPerMinute;
    if (!m_context.fields.isOn(key::ProtocolWriting)) {
        m_timer->stop();
        return;
    }
    // A timer already running at this interval is left alone, since starting it again would begin
    // the period afresh and put off the next file.
    if (!m_timer->isActive() || m_timer->intervalMs() != intervalMs)
        m_timer->start(intervalMs);
}

void DisplayProtocol::record(const ProtocolEntry &entry)
{
    // The formatted text is what every destination keeps, so lines read back from the journal can
    // join the pending list without being parsed.
    const QString line =
        protocolformat::record(entry.passCounter, entry.shownAt.isValid() ? entry.shownAt : m_context.clock.now(),
                               entry.index, entry.tariff, entry.text);
    m_pending.append(line);
    // With writing off nothing ever empties the list: it keeps what the visible list keeps, so a
    // screen left running for weeks does not grow, and writing turned on later gets those records.
    if (!m_context.fields.isOn(key::ProtocolWriting) && m_pending.size() > ProtocolLog::maxRows)
        m_pending.removeFirst();
    m_log.append(line);
    appendToJournal(line);
}

QString DisplayProtocol::journalPath() const
{
    const Fields &fields = m_context.fields;
    const QString folder = fields.text(key::ProtocolFolder);
    if (!fields.isOn(key::ProtocolWriting) || folder.isEmpty())
        return {};
    return folder + u'/' + QLatin1String(journalName);
}

void DisplayProtocol::appendToJournal(const QString &line)
{
    const QString path = journalPath();
    if (path.isEmpty())
        return;
    // Path and line are captured by value because the job runs later on the worker; a folder
    // changed meanwhile does not redirect this append.
    m_journal.run<bool>(
        [path, line](const std::atomic_bool &) {
            textfile::appendLine(path, line);
            return true;
        },
        [this](const WorkResult<bool> &result) {
            if (result.ok()) {
                m_journalFailing = false;
                return;
            }
            // The record stays pending in memory; the periodic write reports the folder to the operator.
            if (!m_journalFailing)
                qCWarning(protocolLog).noquote() << result.error;
            m_journalFailing = true;
        });
}

void DisplayProtocol::recoverJournal()
{
    const QString path = journalPath();
    drainJournal();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QStringList lines;
    try {
        lines = textfile::readLines(path, textfile::contentFileMaxBytes);
    } catch (const Error &error) {
        // Nothing has been added to the pending list yet and the journal stays on disk, so a later
        // start can try it again.
        m_context.notifier.error(error.text());
        return;
    }
    qCInfo(protocolLog).noquote() << lines.size() << "records of an earlier run recovered from" << path;
    // The earlier run's records go in front, which keeps the file in order of showing.
    m_pending = lines + m_pending;
    for (const QString &line : lines)
        m_log.append(line);
    write(Existing::Extend);
}

void DisplayProtocol::writeFile()
{
    write(Existing::Skip);
}

void DisplayProtocol::flushAtExit()
{
    drainJournal();
    if (m_pending.isEmpty())
        return;
    write(Existing::Extend);
}

void DisplayProtocol::write(Existing existing)
{
    Fields &fields = m_context.fields;
    const QString folder = fields.text(key::ProtocolFolder);
    if (!fields.isOn(key::ProtocolWriting) || folder.isEmpty())
        return;
    const QString path = folder + u'/' + protocolformat::fileName(m_context.clock.now());
    fields.setText(key::ProtocolFile, path);
    try {
        // A copy is extended and written, so a read or write that throws leaves m_pending as it
        // was for the next attempt.
        QStringList lines = m_pending;
        if (QFileInfo::exists(path)) {
            if (existing == Existing::Skip)
                return;
            lines = textfile::readLines(path, textfile::contentFileMaxBytes) + m_pending;
        }
        textfile::writeLines(path, lines);
    } catch (const Error &error) {
        // The file's name changes every period: one message stays open for the failure, its text updated.
        m_context.notifier.errorFrom(QStringLiteral("protocol file"), error.text());
        return;
    }
    // Reached only once the file is written; a skipped or failed write returns earlier and keeps
    // the lists and the journal.
    m_pending.clear();
    m_log.clear();
    // Every record of the journal is in the file now; the removal waits behind the appends asked for before.
    m_journal.run<bool>(
        [path = folder + u'/' + QLatin1String(journalName)](const std::atomic_bool &) { return QFile::remove(path); },
        [](const WorkResult<bool> &) {});
}

} // namespace kadrel
