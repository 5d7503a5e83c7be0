// The media outputs on a real X server, printed as figures; asserts nothing.
// Run it on a display of its own:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build-bench/bin/media_start_bench
//
// 1. A "k" start to its first frame on screen, cold (a new clip window; its
//    player makes its mpv instance in the background when the window is
//    created, 300 ms before the start) and warm (the same window after an unload),
//    median of 10 each, beside the same clip started by the mpv program on the
//    same display. The first frame is the moment the middle of the clip
//    rectangle first shows the clip's colour in a screenshot of that pixel
//    (polled every 2 ms); mpv's playback-restart event is printed beside it.
// 2. The process's resident memory before the clip window exists and while
//    it plays.
// 3. The running string's window scrolls meanwhile: the largest gap between
//    two of its painted frames while a clip starts (start call to first frame
//    + 200 ms), against its median frame interval. Goal: no frame late by
//    more than one frame interval.
// 4. A one-minute plan with k (held and resumed), b and t lines on the real
//    clock through the dispatcher into the real outputs: how late each start
//    and stop reaches its output, and how late its call returns. Goal:
//    within 50 ms of its time.
// Options: --runs N (starts per figure, 10), --no-plan.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/clock.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "dispatcher/dispatcher.h"
#include "dispatcher/plan_list.h"
#include "outputs/capture_output.h"
#include "outputs/capture_window.h"
#include "outputs/clip_output.h"
#include "outputs/clip_window.h"
#include "outputs/external_player.h"
#include "outputs/output_table.h"
#include "outputs/player_choice.h"
#include "platform/background_mute.h"
#include "platform/fake_parallel_port.h"
#include "platform/power_control.h"
#include "platform/pulse_master_mute.h"
#include "platform/fake_speaker.h"
#include "ticker/clock_face_window.h"
#include "ticker/clock_routine.h"
#include "ticker/display_protocol.h"
#include "ticker/icon_slots.h"
#include "ticker/icon_window.h"
#include "ticker/sample_block.h"
#include "ticker/string_block.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace kadrel;

namespace {

const QRect clipRect(700, 450, 320, 240);

class NoPower : public PowerControl {
public:
    QString logOffForce() override { return {}; }
    QString suspend() override { return {}; }
    QString powerOff() override { return {}; }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printSeries(const char *what, const std::vector<double> &ms)
{
    if (ms.empty()) {
        std::printf("  %-58s no figures\n", what);
        return;
    }
    std::printf("  %-58s n=%zu  median %7.1f ms  min %7.1f  max %7.1f\n", what, ms.size(), median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool screenShows(QPoint point, const QColor &colour)
{
    const QColor seen =
        QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixelColor(0, 0);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
           && std::abs(seen.blue() - colour.blue()) < 40;
}

// Milliseconds from `since` until the middle of the clip rectangle shows the colour; nothing after 10 s.
std::optional<double> untilShown(const QElapsedTimer &since, const QColor &colour)
{
    while (since.elapsed() < 10000) {
        if (screenShows(clipRect.center(), colour))
            return double(since.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(2);
    }
    return std::nullopt;
}

void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

QString makeClip(const QString &folder, const QString &name, const QString &colour)
{
    const QString path = folder + u'/' + name;
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                       QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("color=c=%1:size=320x240:rate=25:duration=30").arg(colour), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=30"),
                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("file:") + path});
    return path;
}

// Paint times of the running string's window.
struct Frames {
    std::vector<qint64> ns;
    QElapsedTimer wall;
    // The largest gap between paints from..to (ns of wall), including the gap into the window.
    double largestGapMs(qint64 fromNs, qint64 toNs) const
    {
        double largest = 0;
        for (size_t i = 1; i < ns.size(); ++i)
            if (ns[i] >= fromNs && ns[i - 1] <= toNs)
                largest = std::max(largest, double(ns[i] - ns[i - 1]) / 1e6);
        return largest;
    }
    double medianIntervalMs() const
    {
        std::vector<double> gaps;
        for (size_t i = 1; i < ns.size(); ++i)
            gaps.push_back(double(ns[i] - ns[i - 1]) / 1e6);
        return median(gaps);
    }
};

struct Services {
    WallClock clock;
    RecordingNotifier notifier;
    Fields fields{componentTable()};
    QTemporaryDir folder;
    Context context{clock, notifier, fields, folder.path() + u'/'};
};

void clipStarts(Services &s, Frames &frames, int runs)
{
    const QString red = makeClip(s.folder.path(), QStringLiteral("red.mp4"), QStringLiteral("red"));
    const QString blue = makeClip(s.folder.path(), QStringLiteral("blue.mp4"), QStringLiteral("blue"));
    s.fields.setText(key::MediaFileSlots[0], red);
    s.fields.setText(key::MediaFileSlots[1], blue);
    s.fields.setNumber(key::ClipLeftPx, clipRect.x());
    s.fields.setNumber(key::ClipTopPx, clipRect.y());
    s.fields.setNumber(key::ClipWidthPx, clipRect.width());
    s.fields.setNumber(key::ClipHeightPx, clipRect.height());
    const QString line = QStringLiteral("01.03.24 14:06:00|k%1|00|01.03.24 14:07:00");

    std::vector<double> cold, warm, coldEvent, warmEvent, coldGap, warmGap, mpvProgram;
    long before = 0, playing = 0;
    PlayerChoice choice(s.fields);
    ExternalPlayer external(s.context, s.folder.filePath(QStringLiteral("player.sock")));
    for (int run = 0; run < runs; ++run) {
        if (run == 0)
            before = residentKiB();
        ClipWindow window(s.context);
        ClipOutput clip(s.fields, window, external, choice);
        for (int start = 0; start <= runs; ++start) {
            // One cold start per window; the warm ones on the first window only.
            if (start > 0 && run > 0)
                break;
            const bool isRed = start % 2 == 0;
            QElapsedTimer since;
            std::optional<double> event;
            const auto connection = QObject::connect(&window, &ClipWindow::firstFrame, [&] {
                if (!event)
                    event = double(since.nsecsElapsed()) / 1e6;
            });
            clip.prepare();
            runFor(300); // the string paints steadily again before the start
            since.start();
            const qint64 fromNs = frames.wall.nsecsElapsed();
            clip.start({line.arg(isRed ? 1 : 2), isRed ? QStringLiteral("1") : QStringLiteral("2")});
            const std::optional<double> shown = untilShown(since, isRed ? QColor(Qt::red) : QColor(Qt::blue));
            runFor(200);
            QObject::disconnect(connection);
            const double gap = frames.largestGapMs(fromNs, frames.wall.nsecsElapsed());
            std::vector<double> &times = start == 0 ? cold : warm;
            if (shown)
                times.push_back(*shown);
            if (event)
                (start == 0 ? coldEvent : warmEvent).push_back(*event);
            (start == 0 ? coldGap : warmGap).push_back(gap);
            if (run == 0 && start == 1) {
                runFor(1000);
                playing = residentKiB();
            }
            clip.stop(Hold::Unload);
            runFor(100);
        }
    }

    for (int run = 0; run < runs; ++run) {
        QProcess mpv;
        mpv.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer since;
        since.start();
        mpv.start(QStringLiteral("mpv"),
                  {QStringLiteral("--no-config"), QStringLiteral("--really-quiet"), QStringLiteral("--vo=x11"),
                   QStringLiteral("--ao=null"), QStringLiteral("--no-border"), QStringLiteral("--keep-open=yes"),
                   QStringLiteral("--geometry=%1x%2+%3+%4")
                       .arg(clipRect.width())
                       .arg(clipRect.height())
                       .arg(clipRect.x())
                       .arg(clipRect.y()),
                   QStringLiteral("--"), run % 2 ? blue : red});
        if (const auto shown = untilShown(since, run % 2 ? QColor(Qt::blue) : QColor(Qt::red)))
            mpvProgram.push_back(*shown);
        mpv.terminate();
        mpv.waitForFinished(5000);
        runFor(100);
    }

    std::printf("\n1. k start to the first frame on screen (clip 320x240 at %d,%d; screenshot of its middle pixel)\n",
                clipRect.x(), clipRect.y());
    printSeries("clip window, cold (new window, first start):", cold);
    printSeries("  its playback-restart event:", coldEvent);
    printSeries("clip window, warm (after an unload):", warm);
    printSeries("  its playback-restart event:", warmEvent);
    printSeries("mpv program, same clip and place (process start):", mpvProgram);
    std::printf("\n2. resident memory: %ld KiB before the clip window, %ld KiB while it plays (+%ld KiB)\n", before,
                playing, playing - before);
    std::printf("\n3. the string's window while a clip starts (median frame interval %.1f ms)\n",
                frames.medianIntervalMs());
    printSeries("largest frame gap, cold starts:", coldGap);
    printSeries("largest frame gap, warm starts:", warmGap);
}

// An output whose start and stop calls are timed against the plan.
class Timed : public OutputOperations {
public:
    Timed(OutputOperations &output, std::vector<QDateTime> starts, std::vector<QDateTime> stops)
        : m_output(output), m_starts(std::move(starts)), m_stops(std::move(stops))
    {
    }
    void prepare() override { m_output.prepare(); }
    void start(const OutputStart &request) override
    {
        timed(m_starts, reached, returned, [&] { m_output.start(request); });
    }
    void stop(Hold hold) override
    {
        timed(m_stops, stopReached, stopReturned, [&] { m_output.stop(hold); });
    }

    std::vector<double> reached, returned, stopReached, stopReturned;

private:
    void timed(const std::vector<QDateTime> &plan, std::vector<double> &at, std::vector<double> &after,
               const std::function<void()> &call)
    {
        const size_t index = at.size();
        const qint64 planned = index < plan.size() ? plan[index].toMSecsSinceEpoch() : 0;
        at.push_back(double(QDateTime::currentMSecsSinceEpoch() - planned));
        call();
        after.push_back(double(QDateTime::currentMSecsSinceEpoch() - planned));
    }

    OutputOperations &m_output;
    std::vector<QDateTime> m_starts, m_stops;
};

void planMinute(Services &s)
{
    const QString clipPath = makeClip(s.folder.path(), QStringLiteral("plan clip.mp4"), QStringLiteral("green"));
    s.fields.setText(key::MediaFileSlots[0], clipPath);
    s.fields.setText(key::CaptureDeviceName, QStringLiteral("av://lavfi:testsrc"));
    FakeParallelPort port;
    FakeSpeaker speaker;
    Dispatcher dispatcher(s.context, port, speaker, nullptr);
    PlayerChoice choice(s.fields);
    ClipWindow clipWindow(s.context);
    ExternalPlayer external(s.context, s.folder.filePath(QStringLiteral("plan-player.sock")));
    ClipOutput clip(s.fields, clipWindow, external, choice);
    ExternalPlayerOutput externalOutput(s.context, external, choice);
    CaptureWindow captureWindow(s.context);
    PulseMasterMute pulse;
    BackgroundMute mute(pulse, s.notifier);
    CaptureOutput capture(s.fields, captureWindow, mute);

    // Line: letter, slot, hold, start and stop in seconds from the first whole second after now + 3 s.
    struct Line {
        char16_t letter;
        char slot, hold;
        int start, stop;
    };
    const Line lines[] = {{u'k', '1', 'z', 0, 8},   {u'b', '1', '0', 10, 18}, {u't', '1', '0', 20, 28},
                          {u'k', '1', '0', 30, 38}, {u'b', '1', '0', 40, 48}, {u't', '1', '0', 50, 56}};
    const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 3);
    const auto when = [&](int seconds) { return first.addSecs(seconds); };
    const auto text = [](const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yy hh:mm:ss")); };
    QStringList rows;
    std::map<char16_t, std::pair<std::vector<QDateTime>, std::vector<QDateTime>>> planned;
    for (const Line &l : lines) {
        rows << text(when(l.start)) + u'|' + QChar(l.letter) + QChar::fromLatin1(l.slot) + u'|'
                    + QChar::fromLatin1(l.hold) + u'0' + u'|' + text(when(l.stop));
        planned[l.letter].first.push_back(when(l.start));
        planned[l.letter].second.push_back(when(l.stop));
    }
    Timed timedClip(clip, planned[u'k'].first, planned[u'k'].second);
    Timed timedExternal(externalOutput, planned[u'b'].first, planned[u'b'].second);
    Timed timedCapture(capture, planned[u't'].first, planned[u't'].second);
    dispatcher.outputs().registerOutput(u'k', &timedClip);
    dispatcher.outputs().registerOutput(u'b', &timedExternal);
    dispatcher.outputs().registerOutput(u't', &timedCapture);
    dispatcher.planList().setRows(rows);
    dispatcher.startButton(StartButton::MainWindow);
    runFor(int(QDateTime::currentDateTime().msecsTo(when(58))));
    dispatcher.outputs().registerOutput(u'k', nullptr);
    dispatcher.outputs().registerOutput(u'b', nullptr);
    dispatcher.outputs().registerOutput(u't', nullptr);
    external.stopSequence();

    std::printf("\n4. a one-minute plan on the real clock (k held and resumed, b and t twice each):"
                " lateness against the line's time\n");
    for (const auto &[name, timed] :
         {std::pair{"k (clip window)", &timedClip}, std::pair{"b (mpv program)", &timedExternal},
          std::pair{"t (capture, lavfi testsrc)", &timedCapture}}) {
        std::printf("  %s\n", name);
        printSeries("  start reaches the output:", timed->reached);
        printSeries("  start call returns:", timed->returned);
        printSeries("  stop reaches the output:", timed->stopReached);
        printSeries("  stop call returns:", timed->stopReturned);
    }
    for (const QString &error : s.notifier.errors)
        std::printf("  error: %s\n", qPrintable(error));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("starts per figure"), QStringLiteral("n"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("no-plan"), QStringLiteral("skip the one-minute plan")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    Services s;
    NoPower power;
    // The running string at the top of the screen, default settings, scrolling throughout.
    s.fields.setText(key::TickerTopPx, QStringLiteral("0"));
    s.fields.setText(key::TickerLeftPx, QStringLiteral("0"));
    s.fields.setText(key::TickerWidthPx, QStringLiteral("1920"));
    s.fields.setText(key::ClockTopPx, QStringLiteral("200"));
    ClockRoutine clockRoutine(s.context, power);
    IconSlots iconSlots(s.fields);
    StringBlock block;
    block.replace(sampleBlock());
    DisplayProtocol protocol(s.context);
    TickerWindow ticker(s.context, clockRoutine, {});
    TickerEngine engine(s.context, block, protocol, ticker);
    IconWindow icon(s.context, iconSlots, ticker);
    ClockFaceWindow clockWindow(s.context, clockRoutine, ticker);
    ticker.setEngine(engine);
    ticker.setCompanions(icon, clockWindow);
    Frames frames;
    frames.wall.start();
    QObject::connect(&ticker, &TickerWindow::stripPainted,
                     [&](qint64, int) { frames.ns.push_back(frames.wall.nsecsElapsed()); });
    engine.StartTicker();
    runFor(2000);

    clipStarts(s, frames, runs);
    if (!parser.isSet(QStringLiteral("no-plan")))
        planMinute(s);
    engine.StopTicker();
    std::fflush(stdout);
    return 0;
}
