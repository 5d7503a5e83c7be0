// The running string's window on a real X server, against Chromium scrolling
// the same text at the same speed as a CSS transform animation on the same
// display. Run it through run_ticker_bench.sh, which starts the Xvfb server
// and passes its process id. Prints figures; asserts nothing.
//
//   ticker_window_bench --xserver-pid PID [--seconds 30] [--chromium PATH] [--no-chromium]
//                       [--line-changes] [--phrase-every S] [--block-ui] [--opaque] [--window-below]
//
// --line-changes: 500-character lines at 40 px every 2 ms, so a new line
// starts about every second; --phrase-every S: a 500-character manual
// phrase every S seconds, which the engine has to prepare at once;
// --block-ui: the UI thread is blocked for 600 ms four times during the
// measured seconds, and Chromium's page blocks its main thread the same way
// (a busy loop in its script). The colour key is on (the default): with no
// compositor the window is cut to its letters by an X shape; --opaque turns
// the key off, for the cost of the shape beside the opaque window;
// --window-below puts a window of this process (a filled colour, repainted
// through Qt on each expose) under the ticker, as a clip's window lies
// under it, so what the moving shape uncovers is repainted by a client.
//
// Both windows are also watched from a separate X client (damage_watch.py:
// one XDamage event per frame), which gives the intervals between frames as
// the X server saw them.

#include "longest_line.h"
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/clock.h"
#include "common/colour.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "ticker/clock_face_window.h"
#include "ticker/clock_routine.h"
#include "ticker/colour_key.h"
#include "ticker/icon_slots.h"
#include "ticker/icon_window.h"
#include "platform/power_control.h"
#include "platform/x11_window_shape.h"
#include "ticker/display_protocol.h"
#include "ticker/line_renderer.h"
#include "ticker/sample_block.h"
#include "ticker/string_block.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_font.h"
#include "ticker/ticker_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <set>
#include <vector>

using namespace kadrel;

namespace {

constexpr int windowWidthPx = 1920;
constexpr int windowHeightPx = 80;
constexpr double speedPxPerMs = 0.5; // step 1 px, pause 2 ms, accelerator on

class NoPower : public PowerControl {
public:
    QString logOffForce() override { return {}; }
    QString suspend() override { return {}; }
    QString powerOff() override { return {}; }
};

double selfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// utime + stime of one process, from /proc/PID/stat; -1 when it is gone.
double processCpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // After "pid (comm) ": state is field 3, utime field 14, stime field 15.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

qint64 parentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// The process and all its descendants, with their CPU seconds so far.
std::map<qint64, double> treeCpu(qint64 root)
{
    std::map<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            parents[pid] = parentOf(pid);
    }
    std::map<qint64, double> cpu;
    for (const auto &[pid, parent] : parents) {
        qint64 p = pid;
        while (p > 1 && p != root)
            p = parents.count(p) ? parents[p] : -1;
        if (p == root) {
            const double seconds = processCpuSeconds(pid);
            if (seconds >= 0)
                cpu[pid] = seconds;
        }
    }
    return cpu;
}

struct Paint {
    qint64 ns;
    int leftPx;
    int line;
    int delayMs;
    qint64 frameUs; // the moment the frame's position belongs to
    bool shown;     // some of the line lies on the window: a strip wholly outside it shows no position
    bool halting;   // a short stop was pending or held: the strip may have reached it and stand there
};

// A line that started while measuring: when, and how its pixels were prepared.
struct LineStart {
    qint64 ns;
    int line;
    LinePreparation preparation;
};

// The frames of a window as an X client outside saw them: damage_watch.py's lines. They go to a file
// and are read at the end: a pipe read as they come would wake the measured process at every frame.
class DamageWatch {
public:
    void start(const QString &script, const QStringList &which)
    {
        m_lines.open();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(m_lines.fileName());
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + which);
        m_process.waitForStarted();
        QElapsedTimer waited; // until "watching 0x…"
        waited.start();
        while (m_lines.size() == 0 && waited.elapsed() < 30000 && m_process.state() == QProcess::Running)
            QThread::msleep(20);
    }
    // Monotonic seconds of each event's arrival and the server's milliseconds.
    std::vector<std::pair<double, qint64>> stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        std::vector<std::pair<double, qint64>> events;
        QFile file(m_lines.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return events;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                events.push_back({parts[0].toDouble(), parts[1].toLongLong()});
        }
        return events;
    }

private:
    QTemporaryFile m_lines;
    QProcess m_process;
};

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The longest interval between frames as the server stamped them, among the intervals that overlap
// from..to (monotonic s of their events' arrival), leaving out those marked in passOver (by the index of
// the event that ends them); 0 when there are none.
double worstIntervalMs(const std::vector<std::pair<double, qint64>> &events, double from, double to,
                       const std::vector<bool> &passOver = {})
{
    double worst = 0;
    for (size_t k = 1; k < events.size(); ++k)
        if (events[k].first >= from && events[k - 1].first <= to && !(k < passOver.size() && passOver[k]))
            worst = std::max(worst, double(events[k].second - events[k - 1].second));
    return worst;
}

size_t eventsBetween(const std::vector<std::pair<double, qint64>> &events, double from, double to)
{
    return size_t(
        std::count_if(events.begin(), events.end(), [&](const auto &e) { return e.first >= from && e.first <= to; }));
}

struct Figures {
    double seconds = 0;
    double programCpu = 0;
    double serverCpu = 0;
};

void printCpu(const char *who, const Figures &f, const char *programName)
{
    std::printf("  %-10s %s: %.4f CPU s per s, X server: %.4f CPU s per s, together %.4f (%.2f%% of one core)\n", who,
                programName, f.programCpu / f.seconds, f.serverCpu / f.seconds,
                (f.programCpu + f.serverCpu) / f.seconds, 100 * (f.programCpu + f.serverCpu) / f.seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("xserver-pid"), QStringLiteral("process id of the X server"), QStringLiteral("pid")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("seconds of scrolling per contender"),
                      QStringLiteral("s"), QStringLiteral("30")});
    parser.addOption({QStringLiteral("chromium"), QStringLiteral("the Chromium program"), QStringLiteral("path"),
                      QStringLiteral("chromium")});
    parser.addOption({QStringLiteral("no-chromium"), QStringLiteral("measure the ticker only")});
    parser.addOption(
        {QStringLiteral("line-changes"), QStringLiteral("500-character lines, a new one about every second")});
    parser.addOption({QStringLiteral("phrase-every"), QStringLiteral("a 500-character manual phrase every S seconds"),
                      QStringLiteral("s"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("block-ui"),
                      QStringLiteral("the UI thread (and Chromium's main thread) blocked for 600 ms four times")});
    parser.addOption({QStringLiteral("opaque"), QStringLiteral("the colour key off: an opaque window")});
    parser.addOption({QStringLiteral("window-below"), QStringLiteral("a window of this process under the ticker")});
    parser.addOption({QStringLiteral("watcher"), QStringLiteral("the XDamage watcher"), QStringLiteral("path"),
                      QStringLiteral(KADREL_BENCH_DIR "/damage_watch.py")});
    parser.process(app);
    const qint64 serverPid = parser.value(QStringLiteral("xserver-pid")).toLongLong();
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    if (serverPid <= 0 || processCpuSeconds(serverPid) < 0) {
        std::fprintf(stderr, "--xserver-pid must name the running X server\n");
        return 2;
    }

    WallClock clock;
    RecordingNotifier notifier;
    Fields fields(componentTable());
    Context context{clock, notifier, fields, QDir::tempPath() + u'/'};
    NoPower power;

    // Default settings, the accelerator on, the window 1920 px wide at the top left; the font size
    // is the largest whose line height (text height + 5) fits 80 px.
    fields.setOn(key::FineTiming, true);
    // A short stop of the sample block stands by plan: held 0 ms here, so every long interval between
    // frames is a late frame.
    fields.setText(key::StopHoldMs, QStringLiteral("0"));
    fields.setText(key::TickerTopPx, QStringLiteral("0"));
    fields.setText(key::TickerLeftPx, QStringLiteral("0"));
    fields.setText(key::TickerWidthPx, QString::number(windowWidthPx));
    int sizePt = 8;
    for (int pt = 8; pt < 100; ++pt) {
        QFont font = tickerfont::baseFont(fields);
        font.setPointSize(pt);
        if (LineRenderer::lineHeight(font) <= windowHeightPx)
            sizePt = pt;
    }
    fields.setText(key::FontSizePt, QString::number(sizePt));
    fields.setText(key::ClockFontSizePt, QString::number(sizePt - 4));
    fields.setText(key::ClockTopPx, QStringLiteral("200"));
    fields.setOn(key::TickerTransparent, !parser.isSet(QStringLiteral("opaque")));
    QWidget below;
    int belowPaints = 0;
    if (parser.isSet(QStringLiteral("window-below"))) {
        below.setWindowFlags(Qt::FramelessWindowHint);
        below.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0, 0, 255));
        below.setPalette(palette);
        below.setGeometry(0, 0, windowWidthPx, 2 * windowHeightPx);
        below.show();
        QCoreApplication::processEvents();
    }
    struct PaintCount : QObject {
        int &count;
        explicit PaintCount(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } belowPaintCount(belowPaints);
    below.installEventFilter(&belowPaintCount);
    int belowPaintsMeasured = 0;

    ClockRoutine clockRoutine(context, power);
    IconSlots iconSlots(fields);
    StringBlock block;
    block.replace(sampleBlock());
    const bool lineChanges = parser.isSet(QStringLiteral("line-changes"));
    if (lineChanges) {
        QStringList texts, indexes, tariffs;
        for (int i = 0; i < 8; ++i) {
            texts.append(QString::number(i % 10) + bench::longestLine().mid(i));
            indexes.append(QString::number(i + 1));
            tariffs.append(QStringLiteral("0"));
        }
        block.replace({texts, indexes, tariffs});
        fields.setNumber(key::TickerStepPx, 40);
    }
    const double stepPx = fields.number(key::TickerStepPx);
    DisplayProtocol protocol(context);
    TickerWindow ticker(context, clockRoutine, {});
    TickerEngine engine(context, block, protocol, ticker);
    IconWindow icon(context, iconSlots, ticker);
    ClockFaceWindow clockWindow(context, clockRoutine, ticker);
    ticker.setEngine(engine);
    ticker.setCompanions(icon, clockWindow);

    std::vector<Paint> paints;
    std::vector<LineStart> lineStarts;
    int line = 0;
    bool measuring = false;
    QElapsedTimer wall;
    wall.start();
    const qint64 wallOffsetNs = wall.nsecsElapsed() - clock.monotonicUs() * 1000; // the two clocks apart
    // How long after the moment its position belongs to a paint was signalled.
    const auto paintLagMs = [&](const Paint &p) { return double(p.ns - wallOffsetNs - p.frameUs * 1000) / 1e6; };
    // Each line's pause (a tariff may slow it down), by its strip: the frame thread's frames tell their
    // lines apart by the strip alone.
    std::map<qint64, int> delayOfStrip;
    QObject::connect(&engine, &TickerEngine::stripChanged, [&] {
        ++line;
        delayOfStrip[engine.stripForPainting().cacheKey()] = engine.delayMs();
        if (measuring)
            lineStarts.push_back({wall.nsecsElapsed(), line, engine.lastPreparation()});
    });
    QTimer phrases;
    if (const int everyS = parser.value(QStringLiteral("phrase-every")).toInt(); everyS > 0) {
        QObject::connect(&phrases, &QTimer::timeout, [&] { engine.pushManualPhrase(bench::longestLine()); });
        phrases.start(everyS * 1000);
    }
    // Frames of the frame thread, told on that thread; their lines are told apart by their strips.
    struct ThreadFrame {
        qint64 ns;
        qint64 frameUs;
        int leftPx;
        qint64 strip;
        int stripWidthPx;
    };
    std::vector<ThreadFrame> threadFrames;
    std::map<qint64, QImage> threadStrips; // each strip a frame showed, looked at after the run
    std::mutex threadFramesMutex;
    std::atomic_bool measuringFrames = false;
    ticker.setFrameObserver([&](qint64 momentUs, int leftPx, const QImage &strip) {
        if (!measuringFrames)
            return;
        const std::lock_guard lock(threadFramesMutex);
        threadFrames.push_back({wall.nsecsElapsed(), momentUs, leftPx, strip.cacheKey(), strip.width()});
        if (!threadStrips.count(strip.cacheKey()))
            threadStrips.emplace(strip.cacheKey(), strip);
    });
    QObject::connect(&ticker, &TickerWindow::stripPainted, [&](qint64 frameUs, int leftPx) {
        if (measuring && !ticker.hasFrameThread())
            paints.push_back({wall.nsecsElapsed(), leftPx, line, engine.delayMs(), frameUs,
                              // the engine's line is the one painted (its width is set after the strip changes)
                              leftPx < windowWidthPx && leftPx + engine.lineWidthPx() > 0,
                              engine.isStopPending() || engine.isHolding()});
    });

    Figures tickerFigures;
    Figures chromiumFigures;
    double tickerStartCpu = 0, serverStartCpu = 0;
    qint64 startNs = 0;
    qint64 tickerStartNs = 0;
    QTemporaryDir profile;
    QProcess chromium;
    std::map<qint64, double> chromiumStart;

    const bool blockUi = parser.isSet(QStringLiteral("block-ui"));
    const double blockFractions[] = {0.2, 0.4, 0.6, 0.8};
    constexpr int blockMs = 600;
    DamageWatch tickerWatch, chromiumWatch;
    std::vector<std::pair<double, qint64>> tickerEvents, chromiumEvents;
    std::vector<double> blockStarts; // monotonic s
    double tickerFrom = 0, tickerTo = 0, chromiumFrom = 0, chromiumTo = 0;
    bool usedFrameThread = false;

    const auto finish = [&] {
        // ---- Results
        std::printf("\nKadrel ticker window against Chromium, on one Xvfb display (%d s each)\n", seconds);
        double load[3] = {};
        if (getloadavg(load, 3) == 3)
            std::printf("load average %.2f %.2f %.2f on %ld cores\n", load[0], load[1], load[2],
                        sysconf(_SC_NPROCESSORS_ONLN));
        std::printf("ticker window: %d x %d px, font %s %d pt (%s), outline %d px, step %d px every %d ms "
                    "(accelerator on): %.0f px/s; colour key %s\n",
                    ticker.width(), ticker.height(), qPrintable(fields.text(key::FontName)), sizePt,
                    qPrintable(QFontInfo(tickerfont::baseFont(fields)).family()), fields.number(key::OutlineWidthPx),
                    fields.number(key::TickerStepPx), fields.number(key::TickerPauseMs),
                    stepPx / std::max(1, fields.number(key::TickerPauseMs)) * 1000,
                    ticker.isKeyed()     ? "in force (compositor)"
                    : ticker.colourKey() ? "in force by an X shape (no compositor)"
                                         : "off (opaque)");
        if (parser.isSet(QStringLiteral("window-below")))
            std::printf(
                "  a window below the ticker: %d paints through Qt while measuring (program CPU includes them)\n",
                belowPaintsMeasured);
        printCpu("ticker", tickerFigures, "program");
        std::printf("  frames from %s\n",
                    usedFrameThread ? "the frame thread (its own X connection)" : "the UI thread (Qt)");
        if (usedFrameThread) {
            // The thread's frames as paints: a new strip is a new line.
            std::map<qint64, int> lineOfStrip;
            const std::lock_guard lock(threadFramesMutex);
            for (const ThreadFrame &f : threadFrames) {
                const auto found = lineOfStrip.try_emplace(f.strip, int(lineOfStrip.size()) + 1).first;
                const auto delay = delayOfStrip.find(f.strip);
                paints.push_back(
                    {f.ns, f.leftPx, found->second,
                     delay != delayOfStrip.end() ? delay->second : fields.number(key::TickerPauseMs), f.frameUs,
                     f.stripWidthPx > 0 && f.leftPx < windowWidthPx && f.leftPx + f.stripWidthPx > 0, false});
            }
        }

        // Frames: pixels moved per frame within a line, and the painted position against the ideal
        // straight path at the set speed through each stretch of steady motion; a frame whose strip lies
        // wholly outside the window (a line's last moment, past its end) shows no position and is left out.
        std::map<int, int> histogram;
        int stepsCounted = 0, stepsTrueToTime = 0;
        struct OffTimeStep {
            int px;
            double timedPx, spanMs;
        };
        std::vector<OffTimeStep> offTimeSteps;
        double worstPx = 0, worstAtSendingPx = 0;
        size_t stretches = 0;
        for (size_t i = 0; i < paints.size();) {
            size_t j = i + 1;
            // A stretch: one line, one speed, and no standstill (a short stop) in between. A standstill is a
            // gap between paints over which the strip kept (nearly) still; a late frame moves the strip by
            // the time that passed and stays in its stretch.
            const auto stoodStill = [&](size_t k) {
                const double gapMs = double(paints[k].ns - paints[k - 1].ns) / 1e6;
                const double expectedPx = gapMs * stepPx / std::max(1, paints[k].delayMs);
                return gapMs > 100 && paints[k - 1].leftPx - paints[k].leftPx < expectedPx / 2;
            };
            while (j < paints.size() && paints[j].line == paints[i].line && paints[j].delayMs == paints[i].delayMs
                   && !stoodStill(j))
                ++j;
            // The frame before a standstill may show the strip already halted between two frames, and so
            // may the last frame of the run when a stop was pending or held: it ends the stretch and is
            // held neither against the straight path nor in the steps.
            const bool haltFollows =
                j < paints.size() ? paints[j].line == paints[i].line && stoodStill(j) : paints[j - 1].halting;
            const size_t end = haltFollows ? j - 1 : j;
            for (size_t k = i + 1; k < end; ++k)
                if (paints[k - 1].shown && paints[k].shown) {
                    const int px = paints[k - 1].leftPx - paints[k].leftPx;
                    histogram[px] += 1;
                    // Against the time between the two frames' moments rather than the frame period.
                    const double spanMs = double(paints[k].frameUs - paints[k - 1].frameUs) / 1000;
                    const double timedPx = spanMs * stepPx / std::max(1, paints[k].delayMs);
                    ++stepsCounted;
                    if (std::abs(px - timedPx) < 1)
                        ++stepsTrueToTime;
                    else if (offTimeSteps.size() < 5)
                        offTimeSteps.push_back({px, timedPx, spanMs});
                }
            const double v = stepPx / std::max(1, paints[i].delayMs) / 1e6; // px per ns
            // Against a straight path at the set speed, fitted through the stretch, with each frame
            // timed by its moment (the refresh it is seen at) and, beside it, by when it was sent.
            const auto worstFrom = [&](const auto &timeNs, bool trace) {
                std::vector<double> intercepts;
                for (size_t k = i; k < end; ++k)
                    if (paints[k].shown)
                        intercepts.push_back(paints[k].leftPx + v * timeNs(paints[k]));
                if (intercepts.size() < 5)
                    return -1.0;
                std::nth_element(intercepts.begin(), intercepts.begin() + intercepts.size() / 2, intercepts.end());
                const double c = intercepts[intercepts.size() / 2];
                double worst = 0;
                for (size_t k = i; k < end; ++k) {
                    if (!paints[k].shown)
                        continue;
                    const double deviation = paints[k].leftPx - (c - v * timeNs(paints[k]));
                    worst = std::max(worst, std::abs(deviation));
                    if (trace)
                        std::fprintf(
                            stderr, "%zu line %d delay %d t %.3f ms left %d dev %.2f painted %.3f ms after the frame\n",
                            stretches, paints[k].line, paints[k].delayMs, double(paints[k].ns) / 1e6, paints[k].leftPx,
                            deviation, paintLagMs(paints[k]));
                }
                return worst;
            };
            const double atMomentPx = worstFrom([&](const Paint &p) { return double(p.frameUs * 1000 + wallOffsetNs); },
                                                qEnvironmentVariableIsSet("KADREL_BENCH_TRACE"));
            if (atMomentPx >= 0) {
                worstPx = std::max(worstPx, atMomentPx);
                worstAtSendingPx =
                    std::max(worstAtSendingPx, worstFrom([](const Paint &p) { return double(p.ns); }, false));
                ++stretches;
            }
            i = j;
        }
        const double tickerCpuPerFrameUs = 1e6 * tickerFigures.programCpu / double(std::max<size_t>(1, paints.size()));
        std::printf("  frames painted: %zu (%.1f per s), lines prepared: %d; one frame costs %.0f us of program "
                    "CPU and %.0f us of the X server's\n",
                    paints.size(), double(paints.size()) / tickerFigures.seconds, line, tickerCpuPerFrameUs,
                    1e6 * tickerFigures.serverCpu / std::max<size_t>(1, paints.size()));
        // The frames as the X server saw them, from the watcher outside.
        double tickerWorstMs = worstIntervalMs(tickerEvents, tickerFrom, tickerTo);
        std::vector<bool> nothingToDraw(tickerEvents.size(), false);
        std::printf("  watched from outside (XDamage): %zu frames, worst interval %.0f ms\n",
                    eventsBetween(tickerEvents, tickerFrom, tickerTo), tickerWorstMs);
        if (usedFrameThread && ticker.colourKey() && !ticker.isKeyed()) {
            // A window cut to its letters draws nothing while no letter stands in it (between two
            // lines), and the watcher sees no frame then: such an interval is told apart, not counted.
            const double periodUs = 1e6 / 60.0;
            std::map<qint64, std::pair<int, int>> letterColumns; // strip -> first and last column in the shape
            const QRgb keyColour = fields.colour(key::BackgroundColour).rgb() | 0xFF000000u;
            {
                // A letter by the shape's own rule: a faint edge pixel, left out of the shape, draws nothing.
                const std::lock_guard lock(threadFramesMutex);
                for (const auto &[cacheKey, image] : threadStrips) {
                    int first = image.width(), last = -1;
                    for (int from = 0; from < image.width(); from += 16384) // within the rectangles' 16 bits
                        for (const xcb_rectangle_t &r :
                             X11WindowShape::letterRectangles(image, from, from + 16384, keyColour)) {
                            first = std::min(first, from + r.x);
                            last = std::max(last, from + r.x + r.width - 1);
                        }
                    letterColumns[cacheKey] = {first, last};
                }
            }
            // The thread sent frames then, and none of them had a letter in the window (a stall of the
            // thread, with no frames to tell, is never left out).
            // The frames' moments are on the program's clock, the watcher's on the system's monotonic one.
            const double clockToMonotonicS = monotonicSeconds() - double(clock.monotonicUs()) / 1e6;
            const auto nothingShownBetween = [&](double fromS, double toS) {
                fromS -= clockToMonotonicS;
                toS -= clockToMonotonicS;
                const std::lock_guard lock(threadFramesMutex);
                int frames = 0;
                for (const ThreadFrame &f : threadFrames) {
                    if (double(f.frameUs) < fromS * 1e6 - periodUs || double(f.frameUs) > toS * 1e6 + periodUs)
                        continue;
                    ++frames;
                    const auto columns = letterColumns.find(f.strip);
                    if (columns != letterColumns.end() && columns->second.second >= 0
                        && f.leftPx + columns->second.second >= 0 && f.leftPx + columns->second.first < windowWidthPx)
                        return false;
                }
                return frames > 0;
            };
            int empty = 0;
            for (size_t k = 1; k < tickerEvents.size(); ++k) {
                const double ms = double(tickerEvents[k].second - tickerEvents[k - 1].second);
                // Frames that ended the interval and began it may show letters; the ones between must not.
                const double innerFrom = tickerEvents[k - 1].first + 1.5 * periodUs / 1e6;
                const double innerTo = tickerEvents[k].first - 1.5 * periodUs / 1e6;
                nothingToDraw[k] =
                    ms > 1.5 * periodUs / 1000 && innerFrom < innerTo && nothingShownBetween(innerFrom, innerTo);
                empty +=
                    nothingToDraw[k] && tickerEvents[k].first >= tickerFrom && tickerEvents[k - 1].first <= tickerTo;
            }
            tickerWorstMs = worstIntervalMs(tickerEvents, tickerFrom, tickerTo, nothingToDraw);
            std::printf("    %d longer intervals while no letter stood in the window (nothing to draw) left out; worst "
                        "interval with letters in it: %.0f ms\n",
                        empty, tickerWorstMs);
        }
        for (const double start : blockStarts)
            std::printf("    UI thread blocked %d ms at %.1f s: worst interval overlapping it and the 200 ms after it "
                        "%.0f ms\n",
                        blockMs, start - tickerFrom,
                        worstIntervalMs(tickerEvents, start, start + blockMs / 1000.0 + 0.2, nothingToDraw));

        // Frame intervals, and the worst five with what happened in them.
        std::vector<std::pair<double, size_t>> intervals; // ms, index of the paint that ends it
        std::map<int, int> intervalHistogram;             // whole ms
        for (size_t k = 1; k < paints.size(); ++k) {
            const double ms = double(paints[k].ns - paints[k - 1].ns) / 1e6;
            intervals.push_back({ms, k});
            intervalHistogram[int(ms)] += 1;
        }
        if (!intervals.empty()) {
            std::vector<std::pair<double, size_t>> sorted = intervals;
            std::sort(sorted.begin(), sorted.end());
            const double median = sorted[sorted.size() / 2].first;
            std::printf("  frame intervals (ms, count):");
            for (const auto &[ms, count] : intervalHistogram)
                std::printf("  %d-%d: %d", ms, ms + 1, count);
            std::printf("\n  median interval %.2f ms; above 1.5 x median: %zu\n", median,
                        size_t(std::count_if(sorted.begin(), sorted.end(),
                                             [&](const auto &i) { return i.first > 1.5 * median; })));
            std::printf("  worst five intervals:\n");
            for (size_t w = 0; w < std::min<size_t>(5, sorted.size()); ++w) {
                const auto &[ms, k] = sorted[sorted.size() - 1 - w];
                std::string what = "no line started";
                for (const LineStart &start : lineStarts)
                    if (start.ns > paints[k - 1].ns && start.ns <= paints[k].ns)
                        what = QStringLiteral("line %1 started, prepared %2, %3 us on the UI thread")
                                   .arg(start.line)
                                   .arg(start.preparation.ahead ? QStringLiteral("ahead") : QStringLiteral("at once"))
                                   .arg(start.preparation.uiThreadUs)
                                   .toStdString();
                std::printf("    %.2f ms at %.3f s: %s\n", ms, double(paints[k].ns - tickerStartNs) / 1e9,
                            what.c_str());
            }
        }
        int ahead = 0;
        std::vector<qint64> aheadUs, atOnceUs;
        for (const LineStart &start : lineStarts)
            (start.preparation.ahead ? aheadUs : atOnceUs).push_back(start.preparation.uiThreadUs);
        ahead = int(aheadUs.size());
        std::sort(aheadUs.begin(), aheadUs.end());
        std::sort(atOnceUs.begin(), atOnceUs.end());
        std::printf("  lines started while measuring: %d prepared ahead (UI thread median %lld us, max %lld us), "
                    "%zu at once (median %lld us, max %lld us)\n",
                    ahead, aheadUs.empty() ? 0LL : (long long)aheadUs[aheadUs.size() / 2],
                    aheadUs.empty() ? 0LL : (long long)aheadUs.back(), atOnceUs.size(),
                    atOnceUs.empty() ? 0LL : (long long)atOnceUs[atOnceUs.size() / 2],
                    atOnceUs.empty() ? 0LL : (long long)atOnceUs.back());
        std::printf("  pixels moved per frame (within a line):");
        for (const auto &[px, count] : histogram)
            std::printf("  %d px: %d", px, count);
        std::printf("\n  steps within 1 px of the speed times the time between their frames' moments: %d of %d",
                    stepsTrueToTime, stepsCounted);
        for (const OffTimeStep &step : offTimeSteps)
            std::printf("; %d px for %.2f px in %.2f ms", step.px, step.timedPx, step.spanMs);
        std::printf("\n  largest difference painted - ideal position at the frame's moment: %.2f px (%zu stretches of "
                    "steady motion); at the moment it was sent: %.2f px\n",
                    worstPx, stretches, worstAtSendingPx);
        std::vector<double> lagsMs;
        for (const Paint &p : paints)
            lagsMs.push_back(paintLagMs(p));
        std::sort(lagsMs.begin(), lagsMs.end());
        if (!lagsMs.empty())
            std::printf("  paint signalled after the position's moment: median %.3f ms, max %.3f ms\n",
                        lagsMs[lagsMs.size() / 2], lagsMs.back());

        // The longest line: rendered once, with the outline, and keyed for the window.
        LineStyle style;
        style.font = tickerfont::baseFont(fields);
        style.colour = fields.colour(key::FontColour);
        style.background = fields.colour(key::BackgroundColour);
        style.outlineWidthPx = 5;
        style.outlineColour = fields.colour(key::OutlineColour);
        style.letterGapPx = fields.number(key::LetterGapPx);
        const QString text = bench::longestLine();
        std::vector<double> renderMs, keyMs;
        for (int run = 0; run < 21; ++run) {
            QElapsedTimer timer;
            timer.start();
            const RenderedLine rendered = LineRenderer::render(text, style);
            const qint64 rendering = timer.nsecsElapsed();
            const QImage keyed = colourKeyedStrip(rendered.image, style.background); // as the engine keys a line
            if (run > 0) { // the first run warms the glyph caches
                renderMs.push_back(double(rendering) / 1e6);
                keyMs.push_back(double(timer.nsecsElapsed() - rendering) / 1e6);
            }
        }
        std::sort(renderMs.begin(), renderMs.end());
        std::sort(keyMs.begin(), keyMs.end());
        const double prepareMs = renderMs[renderMs.size() / 2] + keyMs[keyMs.size() / 2];
        std::printf("  longest line (500 characters, outline 5): render median %.2f ms (max %.2f), colour key "
                    "median %.2f ms (max %.2f), together %.2f ms\n",
                    renderMs[renderMs.size() / 2], renderMs.back(), keyMs[keyMs.size() / 2], keyMs.back(), prepareMs);

        const double periodMs =
            1000.0 / (ticker.screen() && ticker.screen()->refreshRate() >= 20 ? ticker.screen()->refreshRate() : 60.0);
        double chromiumCpuPerFrameUs = 0;
        double chromiumServerPerFrameUs = 0;
        if (chromiumFigures.seconds > 0) {
            printCpu("chromium", chromiumFigures, "all its processes");
            const size_t chromiumFrames = eventsBetween(chromiumEvents, chromiumFrom, chromiumTo);
            chromiumCpuPerFrameUs = 1e6 * chromiumFigures.programCpu / double(std::max<size_t>(1, chromiumFrames));
            chromiumServerPerFrameUs = 1e6 * chromiumFigures.serverCpu / double(std::max<size_t>(1, chromiumFrames));
            std::printf("  chromium watched from outside (XDamage): %zu frames, worst interval %.0f ms%s; program CPU "
                        "per frame %.0f us, X server %.0f us\n",
                        chromiumFrames, worstIntervalMs(chromiumEvents, chromiumFrom, chromiumTo),
                        blockUi ? " (its main thread blocked 600 ms four times)" : "", chromiumCpuPerFrameUs,
                        chromiumServerPerFrameUs);
            std::printf("  worst interval side by side%s: ticker %.0f ms, chromium %.0f ms (display period %.1f ms)\n",
                        blockUi ? ", each with its UI / main thread blocked 600 ms four times" : "", tickerWorstMs,
                        worstIntervalMs(chromiumEvents, chromiumFrom, chromiumTo), periodMs);
            std::printf("  program CPU per frame: ticker %.0f us, chromium %.0f us, ratio %.3f\n", tickerCpuPerFrameUs,
                        chromiumCpuPerFrameUs, tickerCpuPerFrameUs / std::max(1e-9, chromiumCpuPerFrameUs));
            const double tickerTotal = (tickerFigures.programCpu + tickerFigures.serverCpu) / tickerFigures.seconds;
            const double chromiumTotal =
                (chromiumFigures.programCpu + chromiumFigures.serverCpu) / chromiumFigures.seconds;
            std::printf("  ratio ticker / chromium: program %.3f, X server %.3f, together %.3f\n",
                        tickerFigures.programCpu / std::max(1e-9, chromiumFigures.programCpu),
                        tickerFigures.serverCpu / std::max(1e-9, chromiumFigures.serverCpu),
                        tickerTotal / std::max(1e-9, chromiumTotal));
            std::printf("\nGoals\n  at most a tenth of Chromium's CPU (program + X server): %s (%.3f)\n",
                        tickerTotal <= chromiumTotal / 10 ? "met" : "NOT met", tickerTotal / chromiumTotal);
        } else {
            std::printf("\nGoals\n");
        }
        const double tickerCore = 100 * (tickerFigures.programCpu + tickerFigures.serverCpu) / tickerFigures.seconds;
        std::printf("  under 3%% of one core (program + X server): %s (%.2f%%)\n", tickerCore < 3 ? "met" : "NOT met",
                    tickerCore);
        std::printf("  painted position within 1 px of the ideal: %s (%.2f px)\n", worstPx <= 1 ? "met" : "NOT met",
                    worstPx);
        std::printf("  500-character outlined line prepared in under 8 ms: %s (%.2f ms)\n",
                    prepareMs < 8 ? "met" : "NOT met", prepareMs);
        std::printf("  program CPU per frame at most 150 us: %s (%.0f us)\n",
                    tickerCpuPerFrameUs <= 150 ? "met" : "NOT met", tickerCpuPerFrameUs);
        std::printf("  worst interval watched from outside at most 1.5 x the display period (%.1f ms): %s (%.0f ms)\n",
                    1.5 * periodMs, tickerWorstMs <= 1.5 * periodMs ? "met" : "NOT met", tickerWorstMs);
        // One line for run_ticker_bench.sh, which sets the modes side by side; -1: Chromium not measured.
        const bool chromiumMeasured = chromiumFigures.seconds > 0;
        std::printf("\nsummary mode=%s frames=%s worst_ms=%.0f program_us=%.0f server_us=%.0f chromium_worst_ms=%.0f "
                    "chromium_program_us=%.0f chromium_server_us=%.0f\n",
                    ticker.isKeyed()     ? "keyed"
                    : ticker.colourKey() ? "shaped"
                                         : "opaque",
                    usedFrameThread ? "thread" : "qt", tickerWorstMs, tickerCpuPerFrameUs,
                    1e6 * tickerFigures.serverCpu / double(std::max<size_t>(1, paints.size())),
                    chromiumMeasured ? worstIntervalMs(chromiumEvents, chromiumFrom, chromiumTo) : -1.0,
                    chromiumMeasured ? chromiumCpuPerFrameUs : -1.0,
                    chromiumMeasured ? chromiumServerPerFrameUs : -1.0);
        std::fflush(stdout);
        app.quit();
    };

    const auto measureChromium = [&] {
        const QString page = profile.filePath(QStringLiteral("ticker.html"));
        QFile html(page);
        html.open(QIODevice::WriteOnly);
        const QFont font = tickerfont::baseFont(fields);
        const QFontInfo info(font);
        QString spans;
        int stripWidthPx = 0;
        for (const QString &lineText : block.texts()) {
            const QString shown = (lineText + u' ').mid(1);
            LineStyle style;
            style.font = font;
            style.letterGapPx = fields.number(key::LetterGapPx);
            stripWidthPx += LineRenderer::render(shown, style).widthPx + windowWidthPx + 20;
            spans += QStringLiteral("<span>%1</span>").arg(shown.toHtmlEscaped());
        }
        const double durationS = double(windowWidthPx + stripWidthPx) / (speedPxPerMs * 1000);
        const QColor background = fields.colour(key::BackgroundColour);
        const QColor colour = fields.colour(key::FontColour);
        // The main thread blocked as the ticker's UI thread is: at the same moments of the measured seconds.
        QString blocking;
        if (blockUi)
            for (const double fraction : blockFractions)
                blocking += QStringLiteral(
                                "setTimeout(()=>{const end=performance.now()+%1;while(performance.now()<end){}},%2);")
                                .arg(blockMs)
                                .arg(qint64((10 + fraction * seconds) * 1000));
        html.write(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                                  "<title>kadrel-bench-chromium</title><script>%13</script><style>"
                                  "html,body{margin:0;background:%1;overflow:hidden}"
                                  "#w{position:absolute;left:0;top:0;width:%2px;height:%3px;overflow:hidden}"
                                  "#s{position:absolute;left:0;top:2px;white-space:nowrap;will-change:transform;"
                                  "font-family:'%4';font-size:%5px;color:%6;letter-spacing:%7px;"
                                  "-webkit-text-stroke:%8px black;paint-order:stroke fill;"
                                  "animation:run %9s linear infinite}"
                                  "#s span{margin-right:%10px}"
                                  "@keyframes run{from{transform:translateX(%2px)}to{transform:translateX(-%11px)}}"
                                  "</style></head><body><div id=\"w\"><div id=\"s\">%12</div></div></body></html>")
                       .arg(background.name())
                       .arg(windowWidthPx)
                       .arg(windowHeightPx)
                       .arg(info.family())
                       .arg(info.pixelSize())
                       .arg(colour.name())
                       .arg(fields.number(key::LetterGapPx))
                       .arg(fields.number(key::OutlineWidthPx))
                       .arg(durationS, 0, 'f', 3)
                       .arg(windowWidthPx + 20)
                       .arg(stripWidthPx)
                       .arg(spans)
                       .arg(blocking)
                       .toUtf8());
        html.close();
        const QStringList arguments = {
            // --test-type: no "unsupported command-line flag" bar over the page (the bench runs as root).
            QStringLiteral("--no-sandbox"),
            QStringLiteral("--test-type"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--password-store=basic"),
            QStringLiteral("--user-data-dir=") + profile.filePath(QStringLiteral("profile")),
            QStringLiteral("--window-position=0,0"),
            QStringLiteral("--window-size=%1,%2").arg(windowWidthPx).arg(windowHeightPx),
            QStringLiteral("--app=file://") + page};
        std::printf("chromium: %s %s\n", qPrintable(parser.value(QStringLiteral("chromium"))),
                    qPrintable(arguments.join(u' ')));
        chromium.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        chromium.setStandardOutputFile(QProcess::nullDevice());
        chromium.start(parser.value(QStringLiteral("chromium")), arguments);
        if (!chromium.waitForStarted()) {
            std::printf("chromium did not start: %s\n", qPrintable(chromium.errorString()));
            finish();
            return;
        }
        chromiumWatch.start(parser.value(QStringLiteral("watcher")),
                            {QStringLiteral("--name"), QStringLiteral("kadrel-bench-chromium")});
        // Start-up first, then the measured seconds.
        QTimer::singleShot(10000, [&] {
            chromiumFrom = monotonicSeconds();
            chromiumStart = treeCpu(chromium.processId());
            serverStartCpu = processCpuSeconds(serverPid);
            startNs = wall.nsecsElapsed();
            QTimer::singleShot(seconds * 1000, [&] {
                const std::map<qint64, double> end = treeCpu(chromium.processId());
                chromiumFigures.seconds = double(wall.nsecsElapsed() - startNs) / 1e9;
                chromiumFigures.serverCpu = processCpuSeconds(serverPid) - serverStartCpu;
                for (const auto &[pid, cpu] : end)
                    chromiumFigures.programCpu += cpu - (chromiumStart.count(pid) ? chromiumStart[pid] : 0.0);
                std::printf("chromium: %zu processes\n", end.size());
                chromiumTo = monotonicSeconds();
                chromiumEvents = chromiumWatch.stop();
                chromium.terminate();
                chromium.waitForFinished(5000);
                finish();
            });
        });
    };

    engine.StartTicker();
    tickerWatch.start(parser.value(QStringLiteral("watcher")),
                      {QStringLiteral("--id"), QString::number(ticker.winId())});
    if (blockUi)
        for (const double fraction : blockFractions)
            QTimer::singleShot(2000 + qint64(fraction * seconds * 1000), [&] {
                blockStarts.push_back(monotonicSeconds());
                std::this_thread::sleep_for(std::chrono::milliseconds(blockMs)); // the UI thread is busy
            });
    // A second to settle, then the measured seconds.
    QTimer::singleShot(2000, [&] {
        measuring = true;
        measuringFrames = true;
        belowPaints = 0;
        usedFrameThread = ticker.hasFrameThread();
        tickerFrom = monotonicSeconds();
        tickerStartCpu = selfCpuSeconds();
        serverStartCpu = processCpuSeconds(serverPid);
        startNs = wall.nsecsElapsed();
        tickerStartNs = startNs;
        QTimer::singleShot(seconds * 1000, [&] {
            measuring = false;
            measuringFrames = false;
            tickerTo = monotonicSeconds();
            tickerFigures.seconds = double(wall.nsecsElapsed() - startNs) / 1e9;
            tickerFigures.programCpu = selfCpuSeconds() - tickerStartCpu;
            tickerFigures.serverCpu = processCpuSeconds(serverPid) - serverStartCpu;
            belowPaintsMeasured = belowPaints;
            tickerEvents = tickerWatch.stop();
            engine.StopTicker();
            ticker.hide();
            icon.hide();
            clockWindow.hide();
            if (parser.isSet(QStringLiteral("no-chromium")))
                finish();
            else
                measureChromium();
        });
    });
    return app.exec();
}
