#pragma once

// With key::SendScreenStatus on, the screen sends its state to the upload
// server at start and every key::ScreenStatusPeriodMin minutes: status.json,
// a picture of the outputs' desktop rectangle (screen.png) and every display
// protocol file of key::ProtocolFolder not sent yet, or grown since it was
// sent (see fleet_layout.h). Each file goes up under a temporary name and is
// renamed into place. The fleet's transfers use passive data connections
// (an active one is tried when passive fails): pyftpdlib's active mode can
// stop serving another client's connection after an active transfer.
//
// The send runs on the upload connection's worker and client, holding the
// upload's dial-up link when there is no permanent link; the UI thread only
// reads the state. A protocol file counts as sent once the server has it under its
// own name; the names and sizes sent are kept in "kadrel_fleet_sent.txt" in
// the program folder, written whole after each file, so a killed program
// sends a file again at worst and never skips one. A failed send is logged
// once per cause and tried again at the next period.
//
// Each copy of the program has an id of its own, made once and kept in
// "kadrel_fleet_id.txt" in the program folder. A copy that finds a fresh
// status of another id under its screen name (two screens with one name)
// logs "another screen sends as <name>" at each send while that lasts, names
// the other ids in its status ("otherIds"), and never replaces a protocol
// file of another copy: a file goes up as "YYYYMMDDHHMM_<id>.csv" while
// another copy is known, or when the server holds a file of that name that
// is not an earlier copy of this one.

#include "screen_status.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

namespace kadrel {

struct Context;
class FtpClient;
class FtpUpload;
class Timer;

namespace fleet {

inline constexpr const char *sentFileName = "kadrel_fleet_sent.txt";
inline constexpr const char *idFileName = "kadrel_fleet_id.txt";
inline constexpr const char *timerName = "TimerFleet";
// Test-only: the period in seconds instead of key::ScreenStatusPeriodMin minutes.
inline constexpr const char *periodOverrideVariable = "KADREL_FLEET_PERIOD_SECONDS";
// At most this many protocol files go up in one send; the rest follow at the next.
inline constexpr int maxProtocolFilesPerSend = 200;

// The record of sent files: sentLine(sentKey, name) -> the size sent (-1: a
// line written before sizes were kept, never sent again).
using SentRecord = QHash<QString, qint64>;
// Other copies sending under this screen name: id -> until when their last status counts as fresh.
using OtherCopies = QHash<QString, QDateTime>;

struct SendRequest {
    QString remoteFolder; // the upload folder
    QString screenName;
    ScreenState state; // its id is this copy's; otherIds are filled in by the send
    QRect pictureArea; // empty: the whole desktop
    bool takePicture = true;
    QString protocolFolder;
    QStringList protocolFiles; // names in protocolFolder to send, oldest first
    QString sentFile;          // the record of sent files
    QString sentKey;           // the server and folder the record's lines belong to
    SentRecord sentBefore;     // the record's lines
    OtherCopies otherCopies;   // known before this send
};

struct SendRun {
    QStringList protocolSent; // names stored on the server
    SentRecord sent;          // the record after the send
    OtherCopies otherCopies;  // fresh ones, after this send's look at the server
    QString error;            // what ended the send
    QString pictureError;     // the picture could not be taken (the rest still went)
};

// One send with client, which logs in when needed. Never throws.
SendRun send(FtpClient &client, const SendRequest &request);

SentRecord readSent(const QString &sentFile);
void writeSent(const QString &sentFile, const SentRecord &sent); // group-safe, whole; throws
QString sentLine(const QString &sentKey, const QString &name);
// The protocol files of folder not in sent, or of another size than sent,
// oldest first, at most maxProtocolFilesPerSend.
QStringList pendingProtocolFiles(const QString &folder, const SentRecord &sent, const QString &sentKey);

// This copy's id: read from idFile, or made (128 random bits, 32 hex digits)
// and written there when the file is missing or holds no id. Never throws:
// when a new id cannot be written, writeError says why and the id made holds
// for this run.
QString copyId(const QString &idFile, QString *writeError);
// What a failure is, without the server's reply text: one log line per cause.
QString causeOf(const QString &error);

} // namespace fleet

class FleetSender : public QObject {
    Q_OBJECT
public:
    // What the rest of the program knows of the screen, read on the UI thread at each send.
    using StateSource = std::function<ScreenState()>;
    using AreaSource = std::function<QRect()>; // the desktop rectangle that holds the outputs

    FleetSender(Context &context, FtpUpload &upload, StateSource state, AreaSource area, QObject *parent = nullptr);
    ~FleetSender() override;

    // Program start: the first send a few seconds on, once the windows show; then every period.
    void startAtProgramStart();
    // One send now; dropped while one runs.
    void send();
    bool busy() const { return m_busy; }
    qint64 periodMs() const;

signals:
    void finished(const kadrel::fleet::SendRun &run);

private:
    void apply(); // the switch and the period, as they are now
    void logOnce(QString &last, const QString &cause, const char *what = "screen status not sent:");

    Context &m_context;
    FtpUpload &m_upload;
    StateSource m_state;
    AreaSource m_area;
    RecentErrors m_errors;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<Timer> m_firstSend;
    QDateTime m_startedAt;
    fleet::SentRecord m_sent;
    bool m_sentRead = false;
    QString m_copyId;
    fleet::OtherCopies m_otherCopies;
    bool m_started = false;
    bool m_busy = false;
    QString m_lastFailure;
    QString m_lastPictureFailure;
};

} // namespace kadrel
