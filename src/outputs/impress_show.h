#pragma once

// The slide-show engine: LibreOffice Impress in an office process of our own
// (its own profile folder), driven through UNO by a small bridge script on
// Debian's python3-uno that ships beside the program and is spoken to over
// its standard input and output, one JSON line per request and answer.
//
// Requests run one at a time in the order given; each answer arrives later on
// the UI thread, so the UI never waits for the office. Every request has a
// time-out: an office that does not answer in time is killed with its whole
// process group and every waiting request fails. The office is started by the
// first request after a close and ended by close(); no other office (the
// operator's own) is ever touched. An office that ends by itself (killed,
// crashed) is logged at once, and the next request starts a new one.

#include <QJsonObject>
#include <QLoggingCategory>
#include <QObject>
#include <QRect>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QProcess;
class QSocketNotifier;
class QTimer;

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(slidesLog)

struct ShowFailure {
    enum class Kind {
        Refused, // the office answered that it cannot do it; text is its reason
        Office,  // no office, an office that does not answer or that ended; text is for the operator
    };
    Kind kind = Kind::Refused;
    QString text;
};

// Where a show runs: in a window at a desktop rectangle, or full screen on a display.
struct ShowPlacement {
    QRect rectangle;
    bool fullScreen = false;
    int display = 0; // 1-based; 0: the office's own choice
};

class ImpressShow : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString python;        // the interpreter that has the uno module
        QString bridgeScript;  // impress_bridge.py
        QString office;        // the soffice program; empty: none installed
        QString profileFolder; // the office's own user profile
        int startTimeoutMs = 90000;
        int loadTimeoutMs = 60000;
        int callTimeoutMs = 20000;
    };
    // Beside the program; soffice from $KADREL_SOFFICE or PATH; the profile
    // in the user's config folder.
    static Setup defaultSetup();

    explicit ImpressShow(Setup setup, QObject *parent = nullptr);
    ~ImpressShow() override; // ends our office, bounded in time

    using Done = std::function<void(const std::optional<ShowFailure> &failure)>;
    using Loaded =
        std::function<void(const std::vector<double> &slideSeconds, const std::optional<ShowFailure> &failure)>;

    // Opens the file (macros never run), closing the one opened before.
    void load(const QString &path, Loaded done);
    // Runs the open document's show from its first slide at the placement.
    void run(const ShowPlacement &placement, Done done);
    // Moves the show's window above the desktop; it goes on out of sight.
    void hold(Done done);
    // Closes the document and ends our office.
    void close(Done done);
    // The show window's rectangle and whether the show runs (for checks).
    void geometry(std::function<void(QRect, bool running, const std::optional<ShowFailure> &)> done);

    // Whether an office of ours is running or being started.
    bool isOpen() const;
    // Whether a document was loaded and not closed since.
    bool hasDocument() const { return m_hasDocument; }
    // The office's process id (also its process group); 0 when none.
    qint64 officePid() const { return m_officePid; }

private:
    struct Request {
        QJsonObject body;
        int timeoutMs = 0;
        std::function<void(const QJsonObject &answer, const std::optional<ShowFailure> &failure)> done;
    };
    void send(QJsonObject body, int timeoutMs, decltype(Request::done) done);
    bool startBridge();
    void sendNext();
    void readAnswers();
    // Lets a bridge whose office has ended finish on its own, apart from us.
    void retireBridge();
    void answerFront(const QJsonObject &answer, const std::optional<ShowFailure> &failure);
    // Kills the bridge and our office, then fails every waiting request.
    void abandon(const QString &operatorText);
    void killOffice();
    void shutdown();
    // Tells us when our office process ends, whoever ends it.
    void watchOffice(qint64 pid);
    void unwatchOffice();
    void officeEnded();

    Setup m_setup;
    QProcess *m_bridge = nullptr;
    QTimer *m_timeout = nullptr;
    std::deque<Request> m_queue; // the front one is with the bridge when m_inFlight
    bool m_inFlight = false;
    bool m_hasDocument = false;
    QByteArray m_input;
    qint64 m_officePid = 0;
    QSocketNotifier *m_officeWatch = nullptr; // on a pidfd of m_officePid
};

} // namespace kadrel
