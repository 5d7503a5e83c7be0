#pragma once

// With key::SendScreenStatus on, the screen sends its state to the upload
// server at start and every key::ScreenStatusPeriodMin minutes: status.json,
// a picture of the outputs' desktop rectangle (screen.png) and every display
// protocol file of key::ProtocolFolder not sent yet (see fleet_layout.h).
// Each file goes up under a temporary name and is renamed into place.
//
// The send runs on the upload connection's worker and client, after the
// upload's dial-up when there is no permanent link; the UI thread only reads
// the state. A protocol file counts as sent once the server has it under its
// own name; the names sent are kept in "kadrel_fleet_sent.txt" in the
// program folder, written whole after each file, so a killed program sends a
// file again at worst and never skips one. A failed send is logged once per
// cause and tried again at the next period.

#include "screen_status.h"

#include <QObject>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace kadrel {

struct Context;
class DialLink;
class FtpClient;
class FtpUpload;
class Timer;

namespace fleet {

inline constexpr const char *sentFileName = "kadrel_fleet_sent.txt";
inline constexpr const char *timerName = "TimerFleet";
// Test-only: the period in seconds instead of key::ScreenStatusPeriodMin minutes.
inline constexpr const char *periodOverrideVariable = "KADREL_FLEET_PERIOD_SECONDS";
// At most this many protocol files go up in one send; the rest follow at the next.
inline constexpr int maxProtocolFilesPerSend = 200;

struct SendRequest {
    QString remoteFolder; // the upload folder
    QString screenName;
    QByteArray status;
    QRect pictureArea; // empty: the whole desktop
    bool takePicture = true;
    QString protocolFolder;
    QStringList protocolFiles; // names in protocolFolder not sent yet, oldest first
    QString sentFile;          // the record of sent files
    QString sentKey;           // the server and folder the record's lines belong to
    QSet<QString> sentBefore;  // the record's lines
};

struct SendRun {
    QStringList protocolSent; // names stored under their own name
    QString error;            // what ended the send
    QString pictureError;     // the picture could not be taken (the rest still went)
};

// One send with client, which logs in when needed. Never throws.
SendRun send(FtpClient &client, const SendRequest &request);

// The record of sent files: one line per file, "<sentKey>\t<file name>".
QSet<QString> readSent(const QString &sentFile);
void writeSent(const QString &sentFile, const QSet<QString> &lines); // whole, then renamed; throws
QString sentLine(const QString &sentKey, const QString &name);
// The protocol files of folder not in sent, oldest first, at most maxProtocolFilesPerSend.
QStringList pendingProtocolFiles(const QString &folder, const QSet<QString> &sent, const QString &sentKey);

} // namespace fleet

class FleetSender : public QObject {
    Q_OBJECT
public:
    // What the rest of the program knows of the screen, read on the UI thread at each send.
    using StateSource = std::function<ScreenState()>;
    using AreaSource = std::function<QRect()>; // the desktop rectangle that holds the outputs

    FleetSender(Context &context, FtpUpload &upload, DialLink &dial, StateSource state, AreaSource area,
                QObject *parent = nullptr);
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
    DialLink &m_dial;
    StateSource m_state;
    AreaSource m_area;
    RecentErrors m_errors;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<Timer> m_firstSend;
    QDateTime m_startedAt;
    QSet<QString> m_sent;
    bool m_sentRead = false;
    bool m_started = false;
    bool m_busy = false;
    QString m_lastFailure;
    QString m_lastPictureFailure;
};

} // namespace kadrel
