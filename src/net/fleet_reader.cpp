/*
 * Reads back, over one FTP client, what the screens have sent: their names, statuses, pictures and
 * protocol records. One deadline spans all the calls, and the methods check it before starting
 * further transfers. Trouble with a single screen or file is turned into a health value, a note or
 * a count, so the rest can still be read. A failure to list the screens folder itself is thrown to
 * the caller. Records are collected screen by screen and put in order of time only at the end.
 */
#include "fleet_reader.h"

#include "fleet_layout.h"

#include "common/printable.h"
#include "common/protocol_format.h"
#include "common/text_file.h"

#include <QSet>

#include <algorithm>

namespace kadrel::fleet {

namespace {

// The period of a screen that does not tell its own.
constexpr qint64 defaultPeriodSeconds = 5 * 60;
// A trickling or stalled server: a transfer slower than this for that long fails.
constexpr long lowSpeedBytesPerSecond = 1024;
constexpr long lowSpeedSeconds = 10;
constexpr long connectTimeoutS = 15;
constexpr long replyTimeoutS = 15;
// Names in a protocol folder that are no protocol file, noted one by one up to this.
constexpr qsizetype maxNotedOtherNames = 20;

// A text from the server made safe to print, and short.
QString quoted(const QString &text)
{
    // Cut before the conversion, so a very long name from the server is not converted whole.
    return printable(text.left(200));
}

// Another copy of the program sends under this screen's name: its fresh
// status names the other copies it found there lately.
void markTwin(ScreenReading &screen)
{
    // Only a fresh screen is changed: a stale one stays Stale even if its last status named other
    // copies.
    if (screen.health == Health::Fresh && screen.status && !screen.status->otherIds.isEmpty())
        screen.health = Health::Twin;
}

} // namespace

bool isAheadOfThisClock(qint64 ageSeconds)
{
    // Age is negative when the status was sent in this clock's future. At -300 s it is still
    // accepted, at -301 s it is not.
    return ageSeconds < -maxClockAheadSeconds;
}

QString mergedLine(const ProtocolRecord &record)
{
    return record.screen + u';' + record.line;
}

FleetReader::FleetReader(FtpClient &client, const QString &uploadFolder, int timeLimitS, QDeadlineTimer deadline,
                         Note note)
    : m_client(client), m_uploadFolder(uploadFolder), m_timeLimitS(timeLimitS), m_deadline(deadline),
      m_note(std::move(note))
{
    // The limits are set on the caller's client, which is held by reference and must outlive this
    // reader.
    m_client.setTimeouts(connectTimeoutS, replyTimeoutS);
    m_client.setLowSpeedLimit(lowSpeedBytesPerSecond, lowSpeedSeconds);
    m_client.setDeadline(m_deadline);
}

QString FleetReader::screensFolder() const
{
    return fleet::screensFolder(m_uploadFolder);
}

QString FleetReader::timeLimitText() const
{
    return QStringLiteral("the time limit of %1 s ran out").arg(m_timeLimitS);
}

QString FleetReader::failureText(const Error &e) const
{
    // Judged by the clock at the time of the call, so the text should be made right after the
    // failure it describes.
    return m_deadline.hasExpired() ? e.text() + QStringLiteral(" (") + timeLimitText() + u')' : e.text();
}

bool FleetReader::lists(const QString &folder, const QString &name)
{
    // Compares only the part after the last slash, so "folder/name" matches as well. A failed
    // listing throws, which callers must tell apart from an answer of false.
    return !m_client.nameList(folder, [&](const QString &listed) { return listed.section(u'/', -1) == name; })
                .isEmpty();
}

QStringList FleetReader::screenNames()
{
    QStringList names;
    for (const QString &name : m_client.nameList(screensFolder())) {
        const QString last = name.section(u'/', -1); // some servers list "folder/name"
        if (last == QLatin1String(".") || last == QLatin1String(".."))
            continue;
        // A bare name or one with a single slash before it is accepted, such as "screens/hall-2";
        // a deeper path is noted and skipped.
        if (!isScreenName(last) || (name != last && name.count(u'/') > 1)) {
            m_note(QStringLiteral("skipped \"") + quoted(name) + QStringLiteral("\": not a screen name"));
            continue;
        }
        names.append(last);
    }
    names.sort();
    // Needed because "hall-2" and "screens/hall-2" both come down to the same name.
    names.removeDuplicates();
    return names;
}

ScreenReading FleetReader::readScreen(const QString &name, double staleAfterSeconds, const QDateTime &now)
{
    ScreenReading screen;
    screen.name = name;
    const QString folder = screenFolder(m_uploadFolder, name);
    const QString status = QString::fromLatin1(statusName);
    // Health starts as Missing, so Unread must be set here, or a screen never asked about would
    // look like one without a status.
    if (m_deadline.hasExpired()) {
        screen.health = Health::Unread;
        screen.problem = QStringLiteral("not read: ") + timeLimitText();
        return screen;
    }
    try {
        // Bytes that arrive but do not parse leave the status empty and the health at Missing,
        // with the problem text giving the reason.
        screen.status = screenstatus::read(m_client.retrieveBytes(folder, status, maxStatusBytes));
        if (!screen.status)
            screen.problem = QStringLiteral("status.json is not a screen status");
    } catch (const FtpFileError &e) {
        screen.problem = e.text();
        // The listing needs its own try, because an exception thrown inside a handler is not
        // caught by the handlers beside it. A status that is listed but not sent makes the screen
        // Unread, and so does a listing that fails; otherwise it stays Missing.
        try {
            if (e.reason() == FtpFileError::Reason::NotAFile && lists(folder, status)) {
                screen.health = Health::Unread;
                screen.problem = QStringLiteral("status.json is there but not sent: ") + e.text();
            }
        } catch (const Error &listing) {
            screen.health = Health::Unread;
            screen.problem = failureText(listing);
        }
    } catch (const Error &e) {
        screen.health = Health::Unread;
        screen.problem = failureText(e);
    }
    if (!screen.status)
        return screen;
    screen.ageSeconds = screen.status->sentAt.secsTo(now);
    // A period of zero or less counts as not told.
    const qint64 period = screen.status->periodSeconds > 0 ? screen.status->periodSeconds : defaultPeriodSeconds;
    // Zero is a real limit here; only a negative value selects the screen's own period. With a
    // period of 300 s the limit is 600 s, so an age of 600 is Fresh and 601 is Stale.
    const double limit = staleAfterSeconds >= 0 ? staleAfterSeconds : 2.0 * double(period);
    screen.health =
        double(screen.ageSeconds) > limit || isAheadOfThisClock(screen.ageSeconds) ? Health::Stale : Health::Fresh;
    // Must follow the line above, since it looks at the health just set.
    markTwin(screen);
    return screen;
}

QByteArray FleetReader::picture(const ScreenReading &screen)
{
    // A screen that could not be read is not asked again, which saves the remaining time for
    // others.
    if (screen.health == Health::Unread || m_deadline.hasExpired())
        return {};
    try {
        return m_client.retrieveBytes(screenFolder(m_uploadFolder, screen.name), QString::fromLatin1(pictureName),
                                      maxPictureBytes);
    } catch (const Error &e) {
        // A picture that does not exist and one that fails to arrive both end here, so the caller
        // sees empty bytes in either case.
        m_note(screen.name + QStringLiteral(": no picture: ") + quoted(failureText(e)));
        return {};
    }
}

// A file is named by the minute it was written, after every record in it, and
// a day past the end covers what a writing period or a restart held back. The
// listing is read as it comes, so a folder of any size is read whole.
QStringList FleetReader::protocolFilesOf(const QString &screen, const QString &folder, const QDateTime &from,
                                         const QDateTime &to)
{
    const QString firstMinute = protocolformat::minuteOf(from);
    // A range ending on 2 March at 18:00 takes in files named up to 3 March at 18:00. Records
    // outside the range are dropped later, in mergeProtocol.
    const QString lastMinute = protocolformat::minuteOf(to.addDays(1));
    QSet<QString> wanted; // a name listed twice is read once
    QStringList others;
    qsizetype moreOthers = 0;
    // The filter returns true only for names to keep. Foreign names are gathered meanwhile and
    // noted once the listing is complete: 25 of them give 20 single notes and one for the other 5.
    QStringList files = m_client.nameList(folder, [&](const QString &name) {
        if (!isProtocolFileName(name)) {
            if (name.startsWith(u'.')) // the temporary names of transfers under way
                return false;
            if (others.size() < maxNotedOtherNames)
                others.append(name);
            else
                ++moreOthers;
            return false;
        }
        const QString minute = protocolformat::fileMinute(name);
        // Minutes are digits of fixed width, year first, so comparing them as text is comparing
        // them in time.
        if (minute < firstMinute || minute > lastMinute || wanted.contains(name))
            return false;
        wanted.insert(name);
        return true;
    });
    for (const QString &name : std::as_const(others))
        m_note(screen + QStringLiteral(": skipped \"") + quoted(name) + QStringLiteral("\": not a protocol file"));
    if (moreOthers > 0)
        m_note(QStringLiteral("%1: skipped %2 more names that are not protocol files").arg(screen).arg(moreOthers));
    // Sorting by name puts the files in order of their minute, which also settles the order of
    // records with equal moments within a screen.
    files.sort();
    return files;
}

MergedProtocol FleetReader::mergeProtocol(const QDateTime &from, const QDateTime &to)
{
    MergedProtocol merged;
    for (const QString &screen : screenNames()) {
        const QString folder = protocolFolder(m_uploadFolder, screen);
        // Goes on instead of stopping, so each screen left over is noted and counted.
        if (m_deadline.hasExpired()) {
            m_note(screen + QStringLiteral(": protocol not merged: ") + timeLimitText());
            ++merged.notMerged;
            continue;
        }
        QStringList files;
        try {
            // Two levels are needed: the rethrow below and a failure of lists itself both leave
            // the inner handler and reach the outer one, where the screen is counted once. A
            // folder that is not listed is passed over without a note or count.
            try {
                files = protocolFilesOf(screen, folder, from, to);
            } catch (const FtpFileError &) {
                // No folder: a screen that has sent no protocol yet. One listed but refused is not merged.
                if (lists(screenFolder(m_uploadFolder, screen), QString::fromLatin1(protocolFolderName)))
                    throw;
                continue;
            }
        } catch (const Error &e) {
            m_note(screen + QStringLiteral(": protocol not merged: ") + quoted(failureText(e)));
            ++merged.notMerged;
            continue;
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString &file = files.at(i);
            if (m_deadline.hasExpired()) {
                m_note(QStringLiteral("%1: %2 protocol files not merged: ").arg(screen).arg(files.size() - i)
                       + timeLimitText());
                // With 10 files and the time gone at index 7, 3 are counted. The break leaves only
                // this screen's files; the screens after it are counted by the check at the top of
                // the outer loop.
                merged.notMerged += files.size() - i;
                break;
            }
            QByteArray bytes;
            try {
                // A file that fails costs only its own records; those already collected are kept.
                bytes = m_client.retrieveBytes(folder, file, maxProtocolFileBytes);
            } catch (const Error &e) {
                m_note(screen + QStringLiteral(": skipped ") + file + QStringLiteral(": ") + quoted(failureText(e)));
                ++merged.notMerged;
                continue;
            }
            for (const QString &line : textfile::splitLines(textfile::fromCp1251(bytes))) {
                const QDateTime at = protocolformat::recordMoment(line);
                // Lines without a valid moment are dropped, and both ends of the range are
                // included.
                if (at.isValid() && at >= from && at <= to)
                    merged.records.push_back({at, screen, line});
            }
        }
    }
    // Stability matters: records of the same moment keep the order of screen name, then file name,
    // then line, so the same input merges the same way each time.
    std::stable_sort(merged.records.begin(), merged.records.end(),
                     [](const ProtocolRecord &a, const ProtocolRecord &b) { return a.at < b.at; });
    return merged;
}

} // namespace kadrel::fleet
