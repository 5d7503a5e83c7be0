#pragma once

// The dispatcher: runs a plan-file unattended. It keeps exactly one start
// armed (key::StartTimer), starts the line through the start handlers when it
// falls due, and searches the plan list for the next line. At the end of the
// plan it switches itself off or, with auto-update, polls the plan-file.
// The auto-update's reload of the plan-file is read and parsed on a worker
// thread and applied on the UI thread in one step, so a large plan never
// stalls the program.

#include "common/context.h"
#include "common/worker.h"
#include "moment_timer.h"
#include "outputs/output_table.h"
#include "plan_list.h"
#include "signalling.h"
#include "start_handlers.h"
#include "state_file.h"

#include <QObject>

#include <optional>

namespace kadrel {

class DispatcherView;
class ParallelPort;
class RunningString;
class Speaker;

enum class DispatcherState {
    Off,              // "Диспетчер включен" off, nothing armed
    Armed,            // a start is armed for the current plan line
    Starting,         // a start cycle waits for its start tone to end
    WaitingForUpdate, // polling the plan-file every "Период ожидания" seconds
    Stalled,          // on, but nothing armed: after an error, or an empty plan list
};

enum class StartButton { MainWindow, ControlPanel }; // key::DispatcherStart or key::panel::DispatcherStartButton

class Dispatcher : public QObject {
    Q_OBJECT
public:
    // runningString: the string the "s" lines start; none reports that it is not connected.
    Dispatcher(const Context &context, ParallelPort &port, Speaker &speaker, RunningString *runningString,
               QObject *parent = nullptr);
    ~Dispatcher() override;

    PlanList &planList() { return m_planList; } // key::CurrentPlanList
    OutputTable &outputs() { return m_outputs; }
    Signalling &signalling() { return m_signalling; }
    StartHandlers &handlers() { return m_handlers; }
    void setView(DispatcherView *view) { m_view = view; }

    // The dispatcher's part of `Initial`: the start string file into its
    // slot, the port opened when port control is allowed (the pins keep their
    // levels), then with the dispatcher on startAtProgramStart, whose failure
    // is reported (a missing plan-file must not keep an unattended screen from
    // starting), and with it off the stop times of both displays emptied.
    void startUp();
    // Program start with the dispatcher on: sets the first-start flag, runs
    // DispStartT and marks the start as pending, so the first cycle 10 ms
    // later runs the restart handling. Throws what DispStartT throws.
    void startAtProgramStart();
    void dispStartT(); // loads the plan list, arms 10 ms, shows the panel; throws
    void dispstart();  // plan reload and re-arm, called by string starts
    void startButton(StartButton button);
    void stopButton();                        // key::DispatcherStop or key::panel::DispatcherStopButton
    void choosePlanFile(const QString &path); // key::ChoosePlanFileButton, after the file dialog
    void hideMainWindow();                    // key::HideMainWindowButton
    void explain();                           // key::ExplainDispatcherButton

    DispatcherState state() const;
    bool isStartPending() const { return m_startPending; } // ZUP_started
    bool isFirstStartPending() const { return m_firstStart; }
    // An auto-update reload is being read; the cycle goes on when it is applied.
    bool isReloading() const { return m_reloading; }
    int searchPosition() const { return m_searchPosition; }
    const MomentTimer &startTimer() const { return m_startTimer; }

signals:
    void stateChanged(kadrel::DispatcherState state);
    // Mirrors for the control panel: "Следующий старт", "Время стопа текущей
    // строки" and the clip's stop time.
    void nextStartTextChanged(const QString &text);
    void stringStopTimeChanged(const QString &text);
    void mediaStopTimeChanged(const QString &text);
    // The start handlers' and the stop button's AirNotices.
    void lineOnAir(kadrel::Display display, const QString &planLine);
    void lineOffAir(kadrel::Display display);

private:
    enum class Search { First, Next };
    void onStartTimer();
    void starts();
    void startCurrentLine();
    void finishCycle();
    void search(Search kind);
    void endOfPlan();
    void restartHandling();
    void reloadPlanThenSearch(const QString &path);
    void setLabelVisible(bool visible);
    void notifyState();
    int currentYear() const;

    Context m_context;
    PlanList m_planList;
    OutputTable m_outputs;
    Signalling m_signalling;
    StartHandlers m_handlers;
    StateFile m_stateFile;
    MomentTimer m_startTimer;
    DispatcherView *m_view = nullptr;

    bool m_startPending = false; // ZUP_started
    bool m_firstStart = false;
    bool m_cycleQueued = false;  // a start cycle waits behind a tone
    bool m_cycleRunning = false; // a start cycle waits for its start handler to finish
    int m_searchPosition = -1;
    quint64 m_generation = 0;               // counts stop button presses; late continuations of older runs drop out
    std::optional<QDateTime> m_armedStart;  // the moment key::StartTimer is armed for
    std::optional<QDateTime> m_searchFloor; // the moment just started: the next search looks past it
    DispatcherState m_lastState = DispatcherState::Off;
    bool m_reloading = false;
    Worker m_planReader; // last: it waits for its work before the rest goes
};

} // namespace kadrel
