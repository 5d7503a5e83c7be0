// Dispatcher timing on the real clock, printed as figures.
//
// 1. Start lateness under UI-thread load: the start timer (Timer1start's
//    mechanism: a precise timer armed for a wall-clock moment) is armed for
//    200 moments 100 ms apart, one at a time; each firing does a start
//    cycle's work (state-file write, search of a 1,000-line plan). The
//    ticker's per-frame load is stood in for by a 16 ms precise timer that
//    blits a 1920x80 image. Goal: 99th percentile under 5 ms, maximum under 20 ms.
//    The state file is written whole and synced before every start, so the
//    output begins one synced write after the timer; both figures are printed.
// 2. The same end to end through the dispatcher: a plan of whole-second lines
//    (1 s apart, the finest a plan-file can say), lateness of each output start.
// 3. First search over a 100,000-line plan (parsing included). Goal: under 20 ms.
// 4. Auto-update polling a 10 MB plan-file (every line in the past, so each
//    poll reloads it): the gaps between turns of the UI thread's event loop,
//    seen by a 1 ms timer. Goal: no gap near the reload's own length.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/clock.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher.h"
#include "dispatcher/moment_timer.h"
#include "dispatcher/plan_date_time.h"
#include "dispatcher/plan_list.h"
#include "dispatcher/state_file.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kadrel;

namespace {

void printFigures(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    std::printf("%-52s n=%zu  median %.2f ms  p99 %.2f ms  max %.2f ms\n", what, ms.size(), at(0.5), at(0.99),
                ms.back());
}

// The ticker's per-frame cost: one blit of a prepared 1920x80 line image.
class FrameLoad {
public:
    FrameLoad() : m_line(1920, 80, QImage::Format_ARGB32_Premultiplied), m_window(1920, 80, QImage::Format_RGB32)
    {
        m_line.fill(Qt::yellow);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QPainter painter(&m_window);
            painter.drawImage(-(m_offset++ % 1920), 0, m_line);
            painter.drawImage(1920 - m_offset % 1920, 0, m_line);
            ++frames;
        });
        m_timer.start(16);
    }
    int frames = 0;

private:
    QImage m_line, m_window;
    QTimer m_timer;
    int m_offset = 0;
};

QStringList planRows(const QDateTime &first, int count, int stepMs, const QString &type)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = first.addMSecs(qint64(i) * stepMs);
        rows.append(start.toString("dd.MM.yy hh:mm:ss") + "|" + type + "|00|"
                    + start.addSecs(30).toString("dd.MM.yy hh:mm:ss"));
    }
    return rows;
}

void armedStarts(const QString &folder)
{
    WallClock clock;
    QElapsedTimer elapsed;
    elapsed.start();
    FrameLoad load;
    StateFile state(folder + "/");
    PlanList plan;
    plan.setRows(planRows(QDateTime::currentDateTime().addSecs(3600), 1000, 1000, "k1"));
    MomentTimer timer(clock, QString::fromLatin1(key::StartTimer.name()), Shot::Repeating);
    std::vector<double> lateness, afterStateFile;
    const QDateTime first = clock.now().addMSecs(500);
    int index = 0;
    QEventLoop loop;
    timer.setCallback([&] {
        const QDateTime target = first.addMSecs(qint64(index) * 100);
        lateness.push_back(double(clock.now().toMSecsSinceEpoch() - target.toMSecsSinceEpoch()));
        timer.stop();
        state.write(plan.rows().first());
        afterStateFile.push_back(double(clock.now().toMSecsSinceEpoch() - target.toMSecsSinceEpoch()));
        plan.findFirstStartingFrom(localSortKey(clock.now()), clock.now().date().year());
        if (++index == 200)
            loop.quit();
        else
            timer.armAt(first.addMSecs(qint64(index) * 100));
    });
    timer.armAt(first);
    loop.exec();
    printFigures("start timer lateness, 200 starts 100 ms apart:", lateness);
    printFigures("  the same after the synced state-file write:", afterStateFile);
    std::printf("%-52s %d frames in %.1f s\n", "  UI load (16 ms 1920x80 blit):", load.frames,
                double(elapsed.elapsed()) / 1000);
}

class TimedOutput : public OutputOperations {
public:
    explicit TimedOutput(Clock &clock) : m_clock(clock) {}
    void start(const OutputStart &request) override
    {
        const QDateTime planned = readPlanDateTime(request.planLine.left(17), m_clock.now().date().year());
        lateness.push_back(double(m_clock.now().toMSecsSinceEpoch() - planned.toMSecsSinceEpoch()));
    }
    void stop(Hold) override {}
    std::vector<double> lateness;

private:
    Clock &m_clock;
};

void dispatcherStarts(const QString &folder)
{
    WallClock clock;
    FrameLoad load;
    RecordingNotifier notifier;
    Fields fields(componentTable());
    FakeParallelPort port;
    FakeSpeaker speaker;
    Dispatcher dispatcher(Context{clock, notifier, fields, folder + "/"}, port, speaker, nullptr);
    TimedOutput output(clock);
    dispatcher.outputs().registerOutput(u'w', &output);
    const QDateTime first = QDateTime::fromSecsSinceEpoch(clock.now().toSecsSinceEpoch() + 2);
    constexpr int starts = 30;
    dispatcher.planList().setRows(planRows(first, starts, 1000, "w1"));
    dispatcher.startButton(StartButton::MainWindow);
    QEventLoop loop;
    QObject::connect(&dispatcher, &Dispatcher::stateChanged, [&](DispatcherState s) {
        if (s == DispatcherState::Off)
            loop.quit();
    });
    loop.exec();
    printFigures("dispatcher output starts, 30 lines 1 s apart:", output.lateness);
}

void firstSearch(const QString &folder)
{
    const QDateTime first(QDate(2010, 10, 13), QTime(0, 0));
    const QStringList rows = planRows(first, 100000, 5000, "s1");
    textfile::writeLines(folder + "/big.pln", rows);
    const QDateTime now = first.addMSecs(qint64(99999) * 5000); // the last line is the one found
    std::vector<double> cold, warm, read;
    for (int i = 0; i < 20; ++i) {
        PlanList plan;
        QElapsedTimer t;
        t.start();
        plan.load(folder + "/big.pln");
        read.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const auto match = plan.findFirstStartingFrom(localSortKey(now), 2024);
        cold.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        plan.findFirstStartingFrom(localSortKey(now), 2024);
        warm.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!match || match->row != 99999)
            std::printf("unexpected search result\n");
    }
    printFigures("first search, 100,000 lines (found last):", cold);
    printFigures("  next search over the parsed list:", warm);
    printFigures("  reading the 100,000-line plan-file:", read);
}

void autoUpdateReloads(const QString &folder)
{
    WallClock clock;
    RecordingNotifier notifier;
    Fields fields(componentTable());
    FakeParallelPort port;
    FakeSpeaker speaker;
    const QDateTime past(QDate(2010, 10, 13), QTime(0, 0));
    const QString path = folder + "/ten-megabytes.pln";
    textfile::writeLines(path, planRows(past, 230000, 1000, "s1"));
    std::printf("%-52s %.1f MB\n", "  plan-file polled:", double(QFileInfo(path).size()) / 1e6);
    fields.setText(key::PlanFilePath, path);
    fields.setOn(key::LoadPlanFile, true);
    fields.setOn(key::AutoUpdatePlan, true);
    fields.setNumber(key::UpdateWaitSeconds, 1);
    Dispatcher dispatcher(Context{clock, notifier, fields, folder + "/"}, port, speaker, nullptr);
    dispatcher.startButton(StartButton::MainWindow);
    std::vector<double> gaps;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        gaps.push_back(double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
    });
    turns.start(1);
    QEventLoop loop;
    QTimer::singleShot(6000, &loop, &QEventLoop::quit);
    loop.exec();
    printFigures("event-loop gaps while a 10 MB plan is polled 5x:", gaps);
    // What each poll cost the UI thread when the reload was read there.
    QElapsedTimer inPlace;
    inPlace.start();
    PlanList(nullptr).load(path);
    std::printf("%-52s %.1f ms\n", "  the same plan-file read on the UI thread:", double(inPlace.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    firstSearch(folder.path());
    armedStarts(folder.path());
    dispatcherStarts(folder.path());
    autoUpdateReloads(folder.path());
    return 0;
}
