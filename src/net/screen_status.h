#pragma once

// "status.json": what a screen reports of itself at each send, and what
// kadrelctl fleet reads back from it. The document is small: texts are cut
// and lists bounded so it stays under fleet::maxStatusBytes.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kadrel {

struct OnAirOutput {
    QString letter;   // the plan line's type letter ("s" for the string)
    QString slot;     // the slot digit
    QString file;     // the file in that slot
    QDateTime since;  // when it started
    QString planLine; // the plan line that started it
};

struct LoggedError {
    QDateTime at;
    QString text;
};

struct ScreenState {
    QString version;
    QString screenName;
    QString id;           // this copy of the program's id
    QStringList otherIds; // other copies seen sending under the same name lately
    QDateTime sentAt;
    QDateTime startedAt;
    qint64 periodSeconds = 0;
    bool dispatcherOn = false;
    QString dispatcherState; // off, armed, starting, waiting, stalled
    QString onAirLine;       // the plan line on air, empty when none
    QString nextStart;       // the armed plan line, empty when none
    std::optional<qint64> lastStartLatenessMs;
    bool stringRunning = false;
    int stringLine = 0;                       // the string's line position
    int stringPass = 0;                       // its pass counter
    qint64 stringLateFramesLastHour = 0;      // refreshes the string's frames missed in the last hour
    double stringWorstIntervalMsLastHour = 0; // the longest interval between two of its frames then
    std::vector<OnAirOutput> outputs;
    int errorCount = 0;              // errors logged since the last status
    std::vector<LoggedError> errors; // the last few of them
    qint64 residentKiB = -1;
    qint64 programFolderFreeMiB = -1;
    qint64 protocolFolderFreeMiB = -1; // -1: no protocol folder
};

namespace screenstatus {

inline constexpr int formatVersion = 1;
inline constexpr int maxErrorsListed = 5;
inline constexpr qsizetype maxTextChars = 500;
inline constexpr qsizetype maxOtherIds = 8;

// Compact JSON, moments with their UTC offset ("2026-12-16T10:05:00+03:00").
QByteArray toJson(const ScreenState &state);

// What kadrelctl fleet shows of a screen; nullopt for a document that is not a
// status (too long, not JSON, no sending moment).
struct Summary {
    QString screenName;
    QString version;
    QString id;           // empty from a screen of a version before ids
    QStringList otherIds; // another screen sends under the same name
    QDateTime sentAt;
    QDateTime startedAt; // the program's start; invalid when not told
    qint64 periodSeconds = 0;
    QString dispatcherState;
    QString onAir;          // the outputs on air, "s1 news.str, k2 clip.avi"
    QStringList onAirFiles; // their files' names, "news.str", "clip.avi"
    int errorCount = 0;
    QString lastError;
    std::optional<qint64> lateFramesLastHour; // none from a screen that does not tell
    double worstIntervalMsLastHour = 0;
};
std::optional<Summary> read(const QByteArray &json);

// Resident memory of this process (/proc/self/status VmRSS), KiB; -1 when unknown.
qint64 residentKiB();
// Free space of the file system of folder, MiB; -1 when it cannot be read.
qint64 freeMiB(const QString &folder);

} // namespace screenstatus

// Keeps the warnings and errors the program logs (every operator error goes
// to the log too) until the next status takes them. Installed as the Qt
// message handler in front of the one before it; thread-safe.
class RecentErrors {
public:
    RecentErrors();
    ~RecentErrors();
    RecentErrors(const RecentErrors &) = delete;
    RecentErrors &operator=(const RecentErrors &) = delete;

    void record(const QString &text, const QDateTime &at);
    // The count and the last few since the previous take.
    std::pair<int, std::vector<LoggedError>> take();
};

} // namespace kadrel
