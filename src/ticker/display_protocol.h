#pragma once

// The display protocol, the proof of showing: one record per line the ticker
// starts, kept until the protocol's timer writes them to "YYYYMMDDHHMM.csv"
// in the folder key::ProtocolFolder. The timer runs every
// key::ProtocolPeriodMin minutes exactly while key::ProtocolWriting is on,
// and follows both settings at once.
//
// While writing is off the records are kept as the visible list keeps them:
// the latest ProtocolLog::maxRows.
//
// While writing is on, every record is also appended at once to the journal
// "kadrel_protocol.journal" in that folder, so a crash or a power cut loses
// none: a written protocol file clears the journal, and the next start writes
// out a journal left behind as a protocol file of its own. The journal's
// appends (each one synced to the disk) and its removal run in order on a
// worker thread of their own, so a slow disk never holds up the screen.

#include "common/worker.h"
#include "protocol_log.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <memory>

namespace kadrel {

struct Context;
class Timer;

struct ProtocolEntry {
    int passCounter = 0;
    QString index;
    QString tariff;
    QString text;           // as drawn
    QDateTime shownAt = {}; // when the line came on screen; null: the moment it is recorded
};

class DisplayProtocol : public QObject {
    Q_OBJECT
public:
    explicit DisplayProtocol(Context &context, QObject *parent = nullptr);
    ~DisplayProtocol() override;

    // Appends a record stamped with the entry's moment, or else one reading of the clock.
    void record(const ProtocolEntry &entry);

    const QStringList &pending() const { return m_pending; }
    ProtocolLog &log() { return m_log; }

    // The timer's tick: writes the pending records to a new file named by this
    // minute and empties them. An existing file of that name is never
    // replaced: the records wait for the next tick. Write errors go to the
    // general error handler and keep the records.
    void writeFile();

    // At exit, when writing is on: the records not yet written go to this
    // minute's file; if that file exists already, they are added after its
    // lines, so nothing shown goes unlogged.
    void flushAtExit();

    // At start, once the settings are read: the records of a journal that an
    // earlier run left behind are written out as flushAtExit writes them.
    void recoverJournal();

    // Waits until every append and removal of the journal asked for so far is done.
    void drainJournal();

    static constexpr const char *journalName = "kadrel_protocol.journal";

private:
    enum class Existing { Skip, Extend };
    void write(Existing existing);
    void applyTimer();
    // The journal's path, empty while records are not written to files.
    QString journalPath() const;
    void appendToJournal(const QString &line);

    Context &m_context;
    std::unique_ptr<Timer> m_timer;
    QStringList m_pending;
    ProtocolLog m_log;
    bool m_journalFailing = false; // a failure is logged once until the journal is written again
    Worker m_journal;              // last member: gone first, after its queued work has run
};

} // namespace kadrel
