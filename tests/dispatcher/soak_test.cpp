// A week of plan on the simulated clock: 10,000 lines of every type with
// holds and overlaps, restarts of the program at random moments (fixed seed)
// and wall-clock jumps. Every start and stop must happen at its planned
// millisecond, or after a restart exactly as the restart rule says, and no
// line may start twice except by that rule.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher.h"
#include "outputs/running_string.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"
#include "test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

using namespace kadrel;

namespace {

// Runs the dispatcher over about a week of random plan lines and compares what the outputs saw
// with a second, independent calculation. Stub outputs and a stub string write time-stamped events
// into a shared World, while expectedEvents derives the same list from the lines and restarts
// alone. The test walks through a sorted list of kills, launches and clock jumps, advancing the
// simulated clock to each. At the end both lists are sorted and the first difference is shown. The
// fixed seed makes a failure repeatable on the same standard library.
struct Event {
    qint64 atMs;
    QString what;
    bool operator<(const Event &other) const { return atMs != other.atMs ? atMs < other.atMs : what < other.what; }
    bool operator==(const Event &other) const { return atMs == other.atMs && what == other.what; }
};

class World {
public:
    explicit World(Clock &clock) : m_clock(clock) {}
    // Stamps with the wall clock, so an event that fires at a wrong moment after a clock jump gets
    // a wrong time and fails the comparison.
    void add(const QString &what) { events.push_back({m_clock.now().toMSecsSinceEpoch(), what}); }
    std::vector<Event> events;

private:
    Clock &m_clock;
};

class SoakOutput : public OutputOperations {
public:
    SoakOutput(QChar letter, World &world) : m_letter(letter), m_world(world) {}
    void start(const OutputStart &request) override { m_world.add(QString(m_letter) + " start " + request.planLine); }
    // Records which way of stopping was asked for, since choosing between hold and unload is one
    // of the rules under test.
    void stop(Hold hold) override { m_world.add(QString(m_letter) + (hold == Hold::Keep ? " hold" : " unload")); }

private:
    QChar m_letter;
    World &m_world;
};

class SoakString : public RunningString {
public:
    explicit SoakString(World &world) : m_world(world) {}
    void loadStringFile(const QString &path) override { m_world.add("s load " + path); }
    void startTicker() override
    {
        m_running = true;
        m_world.add("s start");
    }
    void stopTicker() override
    {
        m_running = false;
        m_world.add("s stop");
    }
    void resetSavedLinePosition() override {}
    bool isRunning() const override { return m_running; }
    // Changes the flag without recording an event, because the expected list knows only loads,
    // starts and stops.
    void setRunning(bool running) override { m_running = running; }
    void bringToFront() override {}

private:
    World &m_world;
    bool m_running = false;
};

struct Line {
    qint64 startMs, stopMs;
    QChar kind, slot, hold;
    QString text;
};

struct Restart {
    qint64 killMs, restartMs;
};

QString planTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString("dd.MM.yy hh:mm:ss");
}

// What the outputs must see, from the rules of the plan alone.
std::vector<Event> expectedEvents(const std::vector<Line> &lines, const std::vector<Restart> &restarts)
{
    std::vector<Event> out;
    // Kind and hold character of the line started last, for example kz. Both the choice between
    // hold and unload and the choice to reload a string file depend on it.
    QString holdCode;
    // At most one stop per kind: a new line of the same kind replaces the stop still pending for
    // it.
    std::map<QChar, qint64> pendingStops;
    int lastStarted = -1;
    // Emits and removes the stops that fall before the limit. They come out in the order of the
    // kinds, not of time, which the sorting at the end evens out.
    auto stopsBefore = [&](qint64 limitMs) {
        for (auto it = pendingStops.begin(); it != pendingStops.end();) {
            if (it->second >= limitMs) {
                ++it;
                continue;
            }
            // Only k, b and p can hold, and only while the last started line is still of that kind
            // with z. If a w line starts before a kz line stops, the code is w0 or wz and the k
            // output is unloaded.
            const QChar kind = it->first;
            if (kind == u's')
                out.push_back({it->second, "s stop"});
            else
                out.push_back({it->second, QString(kind)
                                               + (QStringView(u"kbp").contains(kind) && holdCode == QString(kind) + u'z'
                                                      ? " hold"
                                                      : " unload")});
            it = pendingStops.erase(it);
        }
    };
    auto start = [&](int index, qint64 atMs) {
        const Line &line = lines[size_t(index)];
        if (line.kind == u's') {
            // After a string line with z the next string line, if no other kind came between, goes
            // on without loading its file.
            if (holdCode != "sz") {
                const int slot = line.slot == u'0' ? 10 : line.slot.digitValue();
                out.push_back({atMs, QStringLiteral("s load slot%1.str").arg(slot)});
            }
            out.push_back({atMs, "s start"});
        } else {
            out.push_back({atMs, QString(line.kind) + " start " + line.text});
        }
        // Set only after the check above, which needs the code of the line before.
        holdCode = QString(line.kind) + line.hold;
        pendingStops[line.kind] = line.stopMs;
        lastStarted = index;
    };
    size_t next = 0;
    for (size_t i = 0; i < lines.size();) {
        if (next < restarts.size() && restarts[next].killMs < lines[i].startMs) {
            // Stops before the kill did happen. Those after it are lost with the program, and so
            // is the hold code.
            stopsBefore(restarts[next].killMs);
            pendingStops.clear();
            holdCode.clear();
            // The first cycle comes 10 ms after the launch, as in the restart tests.
            const qint64 cycleMs = restarts[next].restartMs + 10;
            // A line from 12:00:00 to 12:01:30, killed at 12:00:30.500 and relaunched at
            // 12:00:50.500, starts again at 12:00:50.510. After 12:01:30 it would not.
            if (lastStarted >= 0 && cycleMs < lines[size_t(lastStarted)].stopMs)
                start(lastStarted, cycleMs);
            while (i < lines.size() && lines[i].startMs < cycleMs)
                ++i;
            ++next;
            // Goes round without advancing to a new line, because i may already have moved and the
            // next restart has to be compared with the line it now points to.
            continue;
        }
        stopsBefore(lines[i].startMs);
        start(int(i), lines[i].startMs);
        ++i;
    }
    // The last lines have no later start to trigger their stops, so the remaining ones are flushed
    // here.
    stopsBefore(std::numeric_limits<qint64>::max());
    return out;
}

} // namespace

TEST(DispatcherSoak, AWeekOfPlanWithRestartsAndClockJumps)
{
    std::mt19937 random(20101013);
    const QDateTime begin = test::at("13.10.2010 00:00:00");
    const qint64 beginMs = begin.toMSecsSinceEpoch();

    std::vector<Line> lines;
    QStringList planText;
    const QString kinds = "skbpfwt";
    for (int i = 0; i < 10000; ++i) {
        Line line;
        // One start per minute, the first a minute after midnight; 10000 minutes are just under
        // seven days.
        line.startMs = beginMs + (i + 1) * 60000LL;
        // Stops up to 110 seconds after the start overlap the next line but never reach the one
        // after it, 120 seconds away.
        int seconds = std::uniform_int_distribution<int>(5, 110)(random);
        if (seconds == 60) // a stop never meets a start
            seconds = 61;
        line.stopMs = line.startMs + seconds * 1000LL;
        line.kind = kinds[std::uniform_int_distribution<int>(0, 6)(random)];
        line.slot = QChar(u'0' + std::uniform_int_distribution<int>(0, 9)(random));
        line.hold = std::uniform_int_distribution<int>(0, 2)(random) == 0 ? u'z' : u'0';
        line.text =
            planTime(line.startMs) + "|" + line.kind + line.slot + "|" + line.hold + "0|" + planTime(line.stopMs);
        // Blank rows also make row numbers in the file differ from indices in lines.
        if (i % 97 == 0)
            planText.append("   "); // blank rows are skipped
        planText.append(line.text);
        lines.push_back(line);
    }

    // Restarts at moments between whole seconds, down for up to five minutes.
    std::vector<Restart> restarts;
    for (int i = 0; i < 12; ++i) {
        // Kills lie in steps of 13 hours plus at most 40000 seconds, about 11.1 hours, so with up
        // to five minutes down they stay in order and never overlap. The extra 500 ms keeps them
        // off the whole seconds on which lines start and stop.
        const qint64 killMs = beginMs + 3600000LL + qint64(i) * 13 * 3600000LL
                              + std::uniform_int_distribution<int>(0, 40000)(random) * 1000LL + 500;
        restarts.push_back({killMs, killMs + std::uniform_int_distribution<int>(1, 300)(random) * 1000LL});
    }

    SimulatedClock clock(begin);
    RecordingNotifier notifier;
    Fields fields(componentTable());
    // The state file is written (and synced) at every start: keep the
    // program folder in memory where the system has a memory file system.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    test::ProgramFolder folder;
    textfile::writeLines(folder.file("week.pln"), planText);
    fields.setText(key::PlanFilePath, folder.file("week.pln"));
    fields.setOn(key::LoadPlanFile, true);
    // Index 9 holds slot10.str, the name expectedEvents builds for the slot digit 0.
    for (int slot = 0; slot < 10; ++slot)
        fields.setText(key::StringFileSlots[slot], QStringLiteral("slot%1.str").arg(slot + 1));
    FakeParallelPort port;
    FakeSpeaker speaker;
    World world(clock);
    SoakString string(world);
    std::vector<std::unique_ptr<SoakOutput>> outputs;
    for (QChar kind : QStringView(u"kbpfwt"))
        outputs.push_back(std::make_unique<SoakOutput>(kind, world));
    // Declared after the port, speaker, string and outputs whose addresses it is given, so it is
    // destroyed before them.
    std::unique_ptr<Dispatcher> dispatcher;
    // Each launch makes a new dispatcher over the same fields and folder, as a restart would find
    // them, and has to register the outputs again.
    auto launch = [&] {
        dispatcher =
            std::make_unique<Dispatcher>(Context{clock, notifier, fields, folder.path()}, port, speaker, &string);
        for (size_t i = 0; i < outputs.size(); ++i)
            dispatcher->outputs().registerOutput(QStringView(u"kbpfwt")[qsizetype(i)], outputs[i].get());
    };

    // Ten seconds with no event and no restart in them, between two starts.
    auto quiet = [&](const Line &line) {
        // The forward jump goes from 49.5 to 39.5 seconds before the line's start, so this span
        // covers it with half a second to spare on either side.
        const qint64 fromMs = line.startMs - 50000, toMs = line.startMs - 39000;
        // Two lines back are enough: the third starts 180 seconds earlier and stops at least 70
        // seconds before this line. The search begins at index 5000, so both pointers stay inside
        // the vector.
        for (const Line *other : {&line - 1, &line - 2})
            if (other->stopMs >= fromMs && other->stopMs <= toMs)
                return false;
        for (const Restart &restart : restarts)
            if (restart.killMs < toMs + 60000 && restart.restartMs > fromMs - 60000)
                return false;
        return true;
    };
    const auto quietGap = std::find_if(lines.begin() + 5000, lines.end(), quiet);
    // Must stop the test here, because the gap is dereferenced below.
    ASSERT_NE(quietGap, lines.end());

    // What happens to the program, in time order: restarts, an hour back on
    // the second day, ten seconds forward inside the quiet gap.
    enum class Action { Kill, Launch, JumpBack, JumpForward };
    std::vector<std::pair<qint64, Action>> actions;
    for (const Restart &restart : restarts) {
        actions.emplace_back(restart.killMs, Action::Kill);
        actions.emplace_back(restart.restartMs, Action::Launch);
    }
    // Half a second after a minute's start. The wall clock then passes through the same hour
    // again, in which no line may start a second time.
    actions.emplace_back(beginMs + 26 * 3600000LL + 30500, Action::JumpBack);
    actions.emplace_back(quietGap->startMs - 49500, Action::JumpForward);
    std::sort(actions.begin(), actions.end());

    launch();
    dispatcher->startButton(StartButton::MainWindow);
    auto advanceToMs = [&](qint64 wallMs) {
        // A fatal assertion returns only from this lambda, not from the test. It guards against an
        // action that would need the clock to run backwards.
        ASSERT_GE(wallMs, clock.now().toMSecsSinceEpoch());
        clock.advance(wallMs - clock.now().toMSecsSinceEpoch());
    };
    for (const auto &[atMs, action] : actions) {
        advanceToMs(atMs);
        switch (action) {
        case Action::Kill:
            // Destroys the dispatcher without pressing stop, so pending stops must simply not
            // happen.
            dispatcher.reset();
            break;
        case Action::Launch:
            launch();
            // Unlike the first launch, which used the button, this takes the path that reads the
            // state file and may resume a line.
            dispatcher->startAtProgramStart();
            break;
        case Action::JumpBack:
            clock.jumpWall(-3600000);
            break;
        case Action::JumpForward:
            clock.jumpWall(10000);
            break;
        }
    }
    // One minute past the last stop also covers the line before it, which can stop later than a
    // short last line.
    advanceToMs(lines.back().stopMs + 60000);

    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(notifier.errors.empty()) << notifier.errors.front().toStdString();
    EXPECT_TRUE(notifier.messages.empty());
    // With the plan used up the dispatcher switches itself off.
    EXPECT_EQ(dispatcher->state(), DispatcherState::Off);

    std::vector<Event> actual = world.events;
    std::vector<Event> expected = expectedEvents(lines, restarts);
    // Sorting by time and then text makes the lists comparable; the order of events within one
    // millisecond is therefore not checked.
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    // Keeps the comparison from passing on two nearly empty lists.
    ASSERT_GT(expected.size(), 18000u);
    // The form with four iterators stops at the shorter list, so a missing or surplus event at the
    // end is found as well.
    auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (mismatch.first != actual.end() || mismatch.second != expected.end()) {
        // Tests for the end before dereferencing, as either list may have run out.
        auto show = [](auto it, auto end) {
            return it == end ? std::string("(none)")
                             : QDateTime::fromMSecsSinceEpoch(it->atMs).toString("dd hh:mm:ss.zzz ").toStdString()
                                   + it->what.toStdString();
        };
        FAIL() << "first difference: actual " << show(mismatch.first, actual.end()) << ", expected "
               << show(mismatch.second, expected.end());
    }
}
