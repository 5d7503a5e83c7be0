/*
 * Runs slide shows in an office program through a helper process, the bridge, exchanging one JSON
 * object per line over its standard input and output. Requests wait in a queue and go out one at a
 * time, and an answer is taken to belong to the request at the front. A request that finds no
 * bridge starts one and puts the steps that launch and connect the office ahead of itself. A
 * timeout, an unexpected answer or the loss of the bridge kills both processes and fails whatever
 * is queued. The office process is also watched directly, so that its end is noticed between
 * requests.
 */
#include "impress_show.h"

#include "slide_show_texts.h"

#include "platform/helper_priority.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace kadrel {

Q_LOGGING_CATEGORY(slidesLog, "kadrel.slides")

namespace {

// Limits the unfinished line left in the input buffer, not the sum of all answers.
constexpr qsizetype maxAnswerBytes = 4 * 1024 * 1024;
constexpr qsizetype maxSlides = 10000;
// Texts from the bridge are cut to this length before they reach the log or a caller.
constexpr qsizetype maxReasonChars = 500;
// The bridge gives the office this long to quit before it kills it.
constexpr int quitWaitMs = 8000;

} // namespace

ImpressShow::Setup ImpressShow::defaultSetup()
{
    Setup setup;
    // Debian's uno module belongs to the system interpreter, whatever python3 comes first on PATH.
    setup.python = QStringLiteral("/usr/bin/python3");
    setup.bridgeScript = QCoreApplication::applicationDirPath() + QStringLiteral("/impress_bridge.py");
    // A variable that is set but empty still wins over the search on PATH; the office path is then
    // empty and startBridge reports the office as missing.
    setup.office = qEnvironmentVariableIsSet("KADREL_SOFFICE")
                       ? qEnvironmentVariable("KADREL_SOFFICE")
                       : QStandardPaths::findExecutable(QStringLiteral("soffice"));
    setup.profileFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/kadrel/office-profile");
    return setup;
}

ImpressShow::ImpressShow(Setup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        // The timer belongs to the front request, the one in flight. Whole seconds are shown, so
        // 8500 ms reads as 8.
        const int seconds = m_queue.empty() ? 0 : m_queue.front().timeoutMs / 1000;
        abandon(text::SlideShowOfficeSilent.arg(seconds));
    });
}

ImpressShow::~ImpressShow()
{
    shutdown();
}

bool ImpressShow::isOpen() const
{
    // True as soon as the bridge process is created, so also while the office is still starting.
    return m_bridge != nullptr;
}

void ImpressShow::load(const QString &path, Loaded done)
{
    // Cleared when the request is made, not when it is answered, so a load that fails leaves no
    // document marked as open.
    m_hasDocument = false;
    send({{QStringLiteral("op"), QStringLiteral("load")}, {QStringLiteral("path"), path}}, m_setup.loadTimeoutMs,
         [this, done = std::move(done)](const QJsonObject &answer, const std::optional<ShowFailure> &failure) {
             std::vector<double> seconds;
             if (failure) {
                 done(seconds, failure);
                 return;
             }
             // The document is open from here on, whatever its slides say.
             m_hasDocument = true;
             const QJsonArray timings = answer.value(QStringLiteral("timings")).toArray();
             // The answer is refused as a whole and no timings are passed on; exactly 10000 slides
             // are still accepted.
             if (timings.size() > maxSlides) {
                 done(seconds,
                      ShowFailure{ShowFailure::Kind::Refused, QStringLiteral("more than %1 slides").arg(maxSlides)});
                 return;
             }
             for (const QJsonValue &timing : timings)
                 seconds.push_back(timing.toDouble());
             done(seconds, std::nullopt);
         });
}

void ImpressShow::run(const ShowPlacement &placement, Done done)
{
    QJsonObject body{{QStringLiteral("op"), QStringLiteral("run")}};
    // The bridge gets either a display number or a rectangle, never both.
    if (placement.fullScreen) {
        body.insert(QStringLiteral("fullScreen"), true);
        body.insert(QStringLiteral("display"), placement.display);
    } else {
        body.insert(QStringLiteral("left"), placement.rectangle.x());
        body.insert(QStringLiteral("top"), placement.rectangle.y());
        body.insert(QStringLiteral("width"), placement.rectangle.width());
        body.insert(QStringLiteral("height"), placement.rectangle.height());
    }
    send(body, m_setup.callTimeoutMs,
         [done = std::move(done)](const QJsonObject &, const std::optional<ShowFailure> &failure) { done(failure); });
}

void ImpressShow::hold(Done done)
{
    send({{QStringLiteral("op"), QStringLiteral("hold")}}, m_setup.callTimeoutMs,
         [done = std::move(done)](const QJsonObject &, const std::optional<ShowFailure> &failure) { done(failure); });
}

void ImpressShow::geometry(std::function<void(QRect, bool, const std::optional<ShowFailure> &)> done)
{
    send({{QStringLiteral("op"), QStringLiteral("geometry")}}, m_setup.callTimeoutMs,
         [done = std::move(done)](const QJsonObject &answer, const std::optional<ShowFailure> &failure) {
             // A missing value reads as 0, so after a failure the caller may get an empty
             // rectangle and "not running"; the failure has to be looked at first.
             const auto number = [&answer](const char *name) { return answer.value(QLatin1String(name)).toInt(); };
             done(QRect(number("left"), number("top"), number("width"), number("height")),
                  answer.value(QStringLiteral("running")).toBool(), failure);
         });
}

void ImpressShow::close(Done done)
{
    m_hasDocument = false;
    if (!m_bridge) {
        // Answered from the event loop, so the callback does not run inside the call to close().
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // The bridge may spend quitWaitMs waiting for the office, so that time is added to the usual
    // limit; otherwise a slow but orderly quit would be cut off as a silent office.
    send({{QStringLiteral("op"), QStringLiteral("quit")}}, m_setup.callTimeoutMs + quitWaitMs,
         [this, done = std::move(done)](const QJsonObject &, const std::optional<ShowFailure> &failure) {
             // Retired before the caller is told, so a request made in the callback starts a new
             // bridge. If the answer also said officeEnded, the bridge is already retired and the
             // second call returns at once.
             if (!failure)
                 retireBridge();
             done(failure);
         });
}

void ImpressShow::retireBridge()
{
    // The office has ended and the bridge ends by itself. A request that
    // comes after this starts a new pair.
    QProcess *ending = std::exchange(m_bridge, nullptr);
    if (!ending)
        return;
    // Without this the expected end of the process would reach abandon() and fail requests meant
    // for the next bridge. The connection made next is the process's own and remains.
    ending->disconnect(this);
    connect(ending, &QProcess::finished, ending, &QObject::deleteLater);
    // The process is the timer's context, so the kill is dropped if the process has been deleted
    // by then.
    QTimer::singleShot(quitWaitMs, ending, [ending] { ending->kill(); });
    unwatchOffice();
    // A process id can be used again by the system, so it must not stay here for a later kill.
    m_officePid = 0;
    m_hasDocument = false;
    // Half a line from the old bridge would spoil the first answer of the next one.
    m_input.clear();
}

void ImpressShow::send(QJsonObject body, int timeoutMs, decltype(Request::done) done)
{
    // The callback runs once, with the answer or with a failure, unless shutdown clears the queue
    // first.
    m_queue.push_back(Request{std::move(body), timeoutMs, std::move(done)});
    sendNext();
}

bool ImpressShow::startBridge()
{
    // Logs what is absent and returns false, so each check can return its result directly.
    const auto missing = [](const QString &what, const QString &path) {
        qCWarning(slidesLog).noquote() << "slide shows cannot run:" << what
                                       << (path.isEmpty() ? QStringLiteral("-") : path);
        return false;
    };
    if (m_setup.office.isEmpty() || !QFileInfo(m_setup.office).isExecutable())
        return missing(QStringLiteral("no office program (soffice)"), m_setup.office);
    if (!QFileInfo(m_setup.python).isExecutable())
        return missing(QStringLiteral("no python3 with the uno module"), m_setup.python);
    if (!QFileInfo::exists(m_setup.bridgeScript))
        return missing(QStringLiteral("no bridge script"), m_setup.bridgeScript);

    m_bridge = new QProcess(this);
    // The bridge's error output goes to the program's own, which leaves standard output to the
    // answers alone.
    m_bridge->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The bridge and the office it starts run below the string's priority.
    m_bridge->setChildProcessModifier([niceness = helperNiceness()] { ::setpriority(PRIO_PROCESS, 0, niceness); });
    connect(m_bridge, &QProcess::readyReadStandardOutput, this, &ImpressShow::readAnswers);
    // A process that fails to start does not emit finished, so this case needs its own handler; a
    // crash arrives through finished.
    connect(m_bridge, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            abandon(text::SlideShowOfficeMissing);
    });
    connect(m_bridge, &QProcess::finished, this, [this] { abandon(text::SlideShowOfficeMissing); });
    m_bridge->start(m_setup.python, {m_setup.bridgeScript});

    // The office's process id comes first, so that an office that hangs on
    // its way up can still be killed; the bridge's own wait for it ends a
    // little before ours, so it cleans up itself when it can.
    const auto failed = [this](const std::optional<ShowFailure> &failure) {
        if (!failure)
            return false;
        qCWarning(slidesLog).noquote() << "the office did not start:" << failure->text;
        // A refusal is in the bridge's own words, which go to the log while the operator gets the
        // general text. Abandoning also fails the requests queued behind, as none of them can run
        // without an office.
        abandon(failure->kind == ShowFailure::Kind::Office ? failure->text : text::SlideShowOfficeMissing);
        return true;
    };
    // With a start limit of 60000 ms the bridge waits 60 - 5 = 55 seconds; with 4000 ms the result
    // would be -1 and is raised to 1.
    Request connect{{{QStringLiteral("op"), QStringLiteral("connect")},
                     {QStringLiteral("seconds"), std::max(1, m_setup.startTimeoutMs / 1000 - 5)}},
                    m_setup.startTimeoutMs,
                    [failed](const QJsonObject &, const std::optional<ShowFailure> &failure) { failed(failure); }};
    Request spawn{{{QStringLiteral("op"), QStringLiteral("spawn")},
                   {QStringLiteral("program"), m_setup.office},
                   {QStringLiteral("profile"), m_setup.profileFolder}},
                  m_setup.callTimeoutMs,
                  [this, failed](const QJsonObject &answer, const std::optional<ShowFailure> &failure) {
                      if (failed(failure))
                          return;
                      // Kept from the first answer on, because killOffice() can end the office
                      // only by this id.
                      m_officePid = answer.value(QStringLiteral("pid")).toInteger();
                      watchOffice(m_officePid);
                  }};
    // Pushed in reverse: the queue then reads spawn, connect, and after them the request that
    // caused the start.
    m_queue.push_front(std::move(connect));
    m_queue.push_front(std::move(spawn));
    return true;
}

void ImpressShow::sendNext()
{
    // One request at a time: the next one goes out when the front one has been answered.
    if (m_inFlight || m_queue.empty())
        return;
    if (!m_bridge && !startBridge()) {
        // Answered from the event loop, as every other answer is.
        QMetaObject::invokeMethod(
            this, [this] { abandon(text::SlideShowOfficeMissing); }, Qt::QueuedConnection);
        return;
    }
    m_inFlight = true;
    // Compact JSON writes a line break inside a text as an escape, so the added '\n' is the only
    // one and marks the end of the request.
    m_bridge->write(QJsonDocument(m_queue.front().body).toJson(QJsonDocument::Compact) + '\n');
    m_timeout->start(m_queue.front().timeoutMs);
}

void ImpressShow::readAnswers()
{
    // The bridge may go away while an answer is handled; keep it until we are done reading.
    QProcess *bridge = m_bridge;
    if (!bridge)
        return;
    // A read may end in the middle of a line; the rest stays in m_input until more arrives.
    m_input += bridge->readAllStandardOutput();
    qsizetype end;
    // A callback may abandon or retire the bridge, which changes m_bridge and ends the loop before
    // input is taken for the wrong process.
    while (m_bridge == bridge && (end = m_input.indexOf('\n')) >= 0) {
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // Answers are matched by order alone, so after one that nobody asked for, or that is not
        // an object, the pairing can no longer be relied on and everything is started afresh.
        if (!m_inFlight || !document.isObject()) {
            qCWarning(slidesLog).noquote() << "the slide-show bridge said something unexpected:" << line.left(200);
            abandon(text::SlideShowOfficeMissing);
            return;
        }
        const QJsonObject answer = document.object();
        for (const QJsonValue &question : answer.value(QStringLiteral("declined")).toArray())
            qCInfo(slidesLog).noquote() << "the office asked for an answer and was refused:"
                                        << question.toString().left(maxReasonChars);
        std::optional<ShowFailure> failure;
        if (!answer.value(QStringLiteral("ok")).toBool())
            failure = ShowFailure{ShowFailure::Kind::Refused,
                                  answer.value(QStringLiteral("error")).toString().left(maxReasonChars)};
        // Done before the answer is handed out, so a request made by the callback goes to a new
        // bridge and not to the one that is ending.
        if (answer.value(QStringLiteral("officeEnded")).toBool())
            retireBridge();
        answerFront(answer, failure);
    }
    // Complete lines are gone by now, so what is measured is a single line still without its end.
    if (m_input.size() > maxAnswerBytes) {
        qCWarning(slidesLog) << "the slide-show bridge sent an answer beyond" << maxAnswerBytes << "bytes";
        abandon(text::SlideShowOfficeMissing);
    }
}

void ImpressShow::answerFront(const QJsonObject &answer, const std::optional<ShowFailure> &failure)
{
    m_timeout->stop();
    // Taken off the queue before the callback runs, because the callback may send a new request.
    // That request can go out at once, and the sendNext() at the end then finds it in flight and
    // returns.
    Request request = std::move(m_queue.front());
    m_queue.pop_front();
    m_inFlight = false;
    request.done(answer, failure);
    sendNext();
}

void ImpressShow::abandon(const QString &operatorText)
{
    m_timeout->stop();
    // The pointer is cleared and the signals are cut before the kill; otherwise the end of the
    // process would call abandon() again from within the wait. The wait blocks for up to three
    // seconds.
    if (QProcess *bridge = std::exchange(m_bridge, nullptr)) {
        bridge->disconnect(this);
        bridge->kill();
        bridge->waitForFinished(3000);
        bridge->deleteLater();
    }
    killOffice();
    m_input.clear();
    m_inFlight = false;
    m_hasDocument = false;
    std::deque<Request> waiting;
    // The callbacks work on a separate list, so a request they send joins the emptied queue and is
    // not failed along with the old ones.
    waiting.swap(m_queue);
    if (!waiting.empty())
        qCWarning(slidesLog).noquote() << operatorText;
    const ShowFailure failure{ShowFailure::Kind::Office, operatorText};
    for (Request &request : waiting)
        request.done({}, failure);
}

void ImpressShow::watchOffice(qint64 pid)
{
    unwatchOffice();
    // A pidfd becomes readable when its process ends, and unlike waitpid it also works for a
    // process that is not our child; the office is started by the bridge.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (descriptor < 0) {
        // Gone already, or a kernel without pidfd: the next request finds out.
        if (errno == ESRCH)
            QMetaObject::invokeMethod(this, &ImpressShow::officeEnded, Qt::QueuedConnection);
        return;
    }
    m_officeWatch = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_officeWatch, &QSocketNotifier::activated, this, &ImpressShow::officeEnded);
}

void ImpressShow::unwatchOffice()
{
    if (!m_officeWatch)
        return;
    // The notifier does not own the descriptor. It is deleted first and the descriptor closed
    // afterwards, so it never watches a number that is closed or already given to another file.
    const int descriptor = int(m_officeWatch->socket());
    delete std::exchange(m_officeWatch, nullptr);
    ::close(descriptor);
}

void ImpressShow::officeEnded()
{
    // A call queued by watchOffice() can arrive after the office was retired or killed; the id is
    // 0 then and nothing is left to do.
    if (m_officePid == 0)
        return;
    // Our own quit ends the office as well; only an end nobody asked for is news.
    const bool quitting =
        m_inFlight && !m_queue.empty() && m_queue.front().body.value(QStringLiteral("op")) == QLatin1String("quit");
    // The descriptor stays readable once the process has ended, so a watch left in place would
    // fire again and again.
    unwatchOffice();
    if (quitting)
        return;
    qCWarning(slidesLog).noquote()
        << QStringLiteral("LibreOffice (process %1) ended by itself: the slide show is gone").arg(m_officePid);
    // A request under way is answered by the bridge, which sees the office gone;
    // with none, the pair is cleared now, so the next start brings a new office.
    if (!m_inFlight)
        abandon(text::SlideShowOfficeMissing);
}

// Sends the kill to the negative id, which means the whole process group. An id of 0 must not get
// that far, since kill would then hit the program's own group.
void ImpressShow::killOffice()
{
    unwatchOffice();
    // The office leads a process group of its own (the bridge starts it in a
    // new session): its helpers go with it, and nothing else is in it.
    if (m_officePid > 0)
        ::kill(static_cast<pid_t>(-m_officePid), SIGKILL);
    m_officePid = 0;
}

void ImpressShow::shutdown()
{
    unwatchOffice();
    if (!m_bridge)
        return;
    // The waits below must not bring callbacks into an object that is being destroyed.
    m_bridge->disconnect(this);
    // Written directly, past the queue, as no further request will be sent. Closing the channel
    // afterwards lets the bridge see the end of its input.
    m_bridge->write("{\"op\":\"quit\"}\n");
    m_bridge->closeWriteChannel();
    // Waits 8000 + 2000 = 10000 ms, longer than the bridge gives the office, so the bridge
    // normally finishes first. Only when it does not are both processes killed.
    if (!m_bridge->waitForFinished(quitWaitMs + 2000)) {
        m_bridge->kill();
        m_bridge->waitForFinished(3000);
        killOffice();
    }
    m_officePid = 0;
    delete std::exchange(m_bridge, nullptr);
    // Requests still queued are dropped without an answer; their callbacks are not called.
    m_queue.clear();
}

} // namespace kadrel
