#pragma once

// The fleet's reading side: every screen that sends its state to one upload
// folder (see fleet_layout.h), read back over one FTP connection. Whatever
// comes from the server is untrusted: folder names that are not screen names
// are skipped and noted, sizes are capped, and what a note quotes of the
// server is printable text.

#include "ftp_client.h"
#include "screen_status.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kadrel::fleet {

// Unread: the server did not give what it holds (no answer, too slow, refused
// a listed file). In order of trouble: the screens that need the owner first.
enum class Health { Unread, Stale, Missing, Twin, Fresh };
inline constexpr int healthCount = 5;

struct ScreenReading {
    QString name;
    std::optional<screenstatus::Summary> status;
    QString problem;       // why there is no status, as the server or the reader put it
    qint64 ageSeconds = 0; // of the status, by this clock
    Health health = Health::Missing;
};

// Whether a status was sent ahead of this clock by more than a clock's usual drift.
bool isAheadOfThisClock(qint64 ageSeconds);

// One record of a screen's protocol files, with its moment.
struct ProtocolRecord {
    QDateTime at;
    QString screen;
    QString line;
};

// The merged protocol: "<screen>;<record>" per line, under this header when one is asked for.
inline constexpr const char *mergedHeader = "экран;номер проката блока;время;индекс;тариф;текст";
QString mergedLine(const ProtocolRecord &record);

struct MergedProtocol {
    std::vector<ProtocolRecord> records; // by moment; one moment's records in the order read
    qsizetype notMerged = 0;             // files, or screens whose files could not be listed
};

class FleetReader {
public:
    // A line for the reader's operator about what was skipped or not read.
    using Note = std::function<void(const QString &line)>;

    // Each transfer of client is held to a low-speed limit and every call ends
    // by deadline, the time limit of timeLimitS seconds (0: none) started.
    FleetReader(FtpClient &client, const QString &uploadFolder, int timeLimitS, QDeadlineTimer deadline, Note note);

    QString screensFolder() const;
    // The screen folders, sorted; other names are noted and left alone.
    QStringList screenNames();
    // A screen's status and health. Stale: older than staleAfterSeconds, or
    // when that is below 0 twice the screen's own period; or sent from a clock
    // ahead of this one (its owner must see it).
    ScreenReading readScreen(const QString &name, double staleAfterSeconds, const QDateTime &now);
    // The picture of a screen that was read; empty when there is none or it
    // could not be read (noted).
    QByteArray picture(const ScreenReading &screen);
    // The records of every screen's protocol files with moments in [from, to].
    // What could not be listed or read is noted and counted.
    MergedProtocol mergeProtocol(const QDateTime &from, const QDateTime &to);

private:
    QString timeLimitText() const;
    // Why a call failed, with the time limit named when that is what ended it.
    QString failureText(const Error &e) const;
    // Whether folder lists name: a file the server names but will not send is there and unreadable, not missing.
    bool lists(const QString &folder, const QString &name);
    QStringList protocolFilesOf(const QString &screen, const QString &folder, const QDateTime &from,
                                const QDateTime &to);

    FtpClient &m_client;
    QString m_uploadFolder;
    int m_timeLimitS;
    QDeadlineTimer m_deadline;
    Note m_note;
};

} // namespace kadrel::fleet
