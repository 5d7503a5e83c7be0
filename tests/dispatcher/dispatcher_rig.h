#pragma once

// A dispatcher on the simulated clock, with recording fakes for every output,
// the running string, the view, the port and the speaker. Every call
// an output receives is logged as "hh:mm:ss.zzz <letter> <operation>".

#include "settings/component_table.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "dispatcher/dispatcher.h"
#include "dispatcher/dispatcher_view.h"
#include "outputs/running_string.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"
#include "test_support.h"

#include <QStringList>

#include <memory>

namespace kadrel::test {

class EventLog {
public:
    explicit EventLog(Clock &clock) : m_clock(clock) {}
    void add(const QString &what) { entries.append(m_clock.now().toString("hh:mm:ss.zzz ") + what); }
    QStringList take() { return std::exchange(entries, {}); }
    QStringList entries;

private:
    Clock &m_clock;
};

class RecordingOutput : public OutputOperations {
public:
    RecordingOutput(QChar letter, EventLog &log) : m_letter(letter), m_log(log) {}
    void prepare() override
    {
        if (m_letter == u'k' || m_letter == u'b') // the clip kinds set the player choice here
            m_log.add(QString(m_letter) + " prepare");
    }
    void start(const OutputStart &request) override
    {
        m_log.add(QString(m_letter) + " start " + request.slotText);
        if (!failStart.isEmpty())
            throw Error(failStart);
    }
    void stop(Hold hold) override
    {
        m_log.add(QString(m_letter) + (hold == Hold::Keep ? " hold" : " unload"));
        if (!failStop.isEmpty())
            throw Error(failStop);
    }
    void beforeStart(const OutputStart &, std::function<void()> show) override
    {
        beforeStartStep ? beforeStartStep(std::move(show)) : show();
    }
    void beforeStop(std::function<void()> hide) override { beforeStopStep ? beforeStopStep(std::move(hide)) : hide(); }
    QString failStart, failStop;
    // The kind's own step before its picture; without one the output goes on at once.
    std::function<void(std::function<void()>)> beforeStartStep, beforeStopStep;

private:
    QChar m_letter;
    EventLog &m_log;
};

class RecordingString : public RunningString {
public:
    explicit RecordingString(EventLog &log) : m_log(log) {}
    void loadStringFile(const QString &path) override
    {
        m_log.add("s load " + path);
        if (!failLoad.isEmpty())
            throw Error(failLoad);
    }
    void startTicker() override
    {
        running = true;
        m_log.add("s start");
    }
    void stopTicker() override
    {
        running = false;
        m_log.add("s stop");
    }
    void resetSavedLinePosition() override { m_log.add("s first line"); }
    bool isRunning() const override { return running; }
    void setRunning(bool on) override { running = on; }
    void bringToFront() override { m_log.add("s front"); }
    bool running = false;
    QString failLoad;

private:
    EventLog &m_log;
};

class RecordingView : public DispatcherView {
public:
    void showControlPanel() override { calls.append("panel"); }
    void hideMainWindow() override { calls.append("hide main"); }
    void setDispatcherLabelVisible(bool visible) override
    {
        labelVisible = visible;
        calls.append(visible ? "label on" : "label off");
    }
    QStringList calls;
    bool labelVisible = false;
};

struct DispatcherRig {
    explicit DispatcherRig(const QString &start = "13.10.2010 12:00:00");

    // A new dispatcher, as after a program start; the old one is dropped.
    Dispatcher &create();
    void registerOutputs();
    // Writes plan.pln (cp1251, CR LF) and names it in "План-файл".
    void writePlan(const QStringList &lines);
    // Writes the plan, ticks "Загрузка план-файла" and presses the main window's start button.
    void startWithPlan(const QStringList &lines);
    // startWithPlan, then runs the clock until the moment and takes what the outputs saw.
    QStringList runPlan(const QStringList &lines, const QString &until = "13.10.2010 13:00:00");
    // Runs the clock timer by timer; after each, an auto-update reload on its
    // way is waited for (on the event loop), as the program waits for it.
    void advanceTo(const QString &moment);
    template <KeyKind K>
    QString field(TypedKey<K> key) const
    {
        return fields.text(key);
    }

    SimulatedClock clock;
    RecordingNotifier notifier;
    Fields fields{componentTable()};
    ProgramFolder folder;
    Context context{clock, notifier, fields, folder.path()};
    FakeParallelPort port;
    FakeSpeaker speaker;
    EventLog log{clock};
    RecordingString string{log};
    RecordingView view;
    std::vector<std::unique_ptr<RecordingOutput>> outputs;
    std::unique_ptr<Dispatcher> dispatcher;

    RecordingOutput &output(QChar letter);
};

} // namespace kadrel::test
