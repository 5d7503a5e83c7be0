/*
 * Carries a plan from one start to the next. A fire of m_startTimer reaches starts() once the
 * signalling is idle, startCurrentLine() hands the line to the start handlers, and their
 * completion callback goes on to finishCycle(), which searches the list, directly or after a
 * reload, and arms the next start. The line travels between these steps in the field
 * key::CurrentPlanLine, not as an argument. stopButton() raises m_generation, and continuations
 * that captured an older number drop out. The state is computed on demand, and notifyState()
 * signals its changes.
 */
#include "dispatcher.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "dispatcher_texts.h"
#include "dispatcher_view.h"
#include "common/error.h"
#include "common/guarded.h"
#include "plan_date_time.h"
#include "plan_line.h"
#include "string_slots.h"

#include <QLoggingCategory>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(cycleLog, "kadrel.dispatcher")

} // namespace

// m_handlers is given m_signalling and m_outputs, so both must stay declared ahead of it in the
// class: members are built in declaration order, whatever the order written here.
Dispatcher::Dispatcher(const Context &context, ParallelPort &port, Speaker &speaker, RunningString *runningString,
                       QObject *parent)
    : QObject(parent), m_context(context), m_outputs(context.notifier), m_signalling(context, port, speaker),
      m_handlers(context, m_signalling, m_outputs, runningString,
                 {.onAir = [this](Display display, const QString &line) { emit lineOnAir(display, line); },
                  .offAir = [this](Display display) { emit lineOffAir(display); }}),
      m_stateFile(context.programFolder),
      m_startTimer(context.clock, QString::fromLatin1(key::StartTimer.name()), Shot::Repeating)
{
    m_startTimer.setCallback([this] { onStartTimer(); });
    connect(&m_context.clock, &Clock::wallClockJumped, this, [this] {
        m_startTimer.followWallClock();
        m_handlers.followWallClock();
    });
    Fields &fields = m_context.fields;
    fields.watch(key::CurrentPlanLine, this,
                 [this] { emit nextStartTextChanged(m_context.fields.text(key::CurrentPlanLine)); });
    fields.watch(key::StringStopTime, this,
                 [this] { emit stringStopTimeChanged(m_context.fields.text(key::StringStopTime)); });
    fields.watch(key::MediaStopTime, this,
                 [this] { emit mediaStopTimeChanged(m_context.fields.text(key::MediaStopTime)); });
    fields.watch(key::DispatcherOn, this, [this] { notifyState(); });
    // Taken without a signal, so later changes are compared with the real starting state: with
    // key::DispatcherOn already set and no timer armed this is Stalled, not the Off of the
    // member's initializer.
    m_lastState = state();
}

Dispatcher::~Dispatcher() = default;

int Dispatcher::currentYear() const
{
    return m_context.clock.now().date().year();
}

// The order of the checks decides: the switch outranks everything, a reload freezes the last
// answer, and an active timer outranks a cycle in progress.
DispatcherState Dispatcher::state() const
{
    if (!m_context.fields.isOn(key::DispatcherOn))
        return DispatcherState::Off;
    // Nothing is armed while a reload is read, but the plan's state is the one before it.
    if (m_reloading)
        return m_lastState;
    if (m_startTimer.isActive())
        return m_context.fields.text(key::CurrentPlanLine) == text::WaitingForUpdate ? DispatcherState::WaitingForUpdate
                                                                                     : DispatcherState::Armed;
    if ((m_cycleRunning || m_cycleQueued) && m_signalling.isBusy())
        return DispatcherState::Starting;
    return DispatcherState::Stalled;
}

// m_lastState is updated before the signal goes out, so a slot that leads back here finds the new
// state and does not emit it twice.
void Dispatcher::notifyState()
{
    const DispatcherState now = state();
    if (now != m_lastState) {
        m_lastState = now;
        emit stateChanged(now);
    }
}

void Dispatcher::setLabelVisible(bool visible)
{
    if (m_view)
        m_view->setDispatcherLabelVisible(visible);
}

void Dispatcher::onStartTimer()
{
    // The timer repeats, so it can fire again while a cycle still waits for the signalling; one
    // queued cycle is enough.
    if (m_cycleQueued)
        return;
    m_cycleQueued = true;
    const quint64 generation = m_generation;
    m_signalling.whenIdle([this, generation] {
        // Cleared before the generation check: after a stop the cycle is dropped, but a flag left
        // up would make every later fire return early.
        m_cycleQueued = false;
        if (generation == m_generation && !guarded(m_context.notifier, [this] { starts(); }))
            m_cycleRunning = false; // stalled
        notifyState();
    });
    notifyState();
}

// The start cycle, run by key::StartTimer.
void Dispatcher::starts()
{
    if (!m_context.fields.isOn(key::DispatcherOn))
        return; // the timer keeps its schedule
    // How late each planned start runs: the figure a long unattended run is judged by.
    if (m_armedStart && m_startPending)
        qCInfo(cycleLog).noquote() << "start" << m_context.fields.text(key::CurrentPlanLine) << "late"
                                   << m_armedStart->msecsTo(m_context.clock.now()) << "ms";
    // The moment just started becomes the floor of the next search. It is empty when the timer was
    // armed for a delay instead of a plan line, as in dispStartT() and endOfPlan().
    m_searchFloor = std::exchange(m_armedStart, std::nullopt);
    m_startTimer.stop();
    // A pending start runs its line, or the restart handling on the first cycle after program
    // start; without one the fire only leads on to the next search.
    if (m_startPending) {
        if (m_firstStart) {
            restartHandling();
            m_firstStart = false;
            return;
        }
        startCurrentLine();
        return;
    }
    finishCycle();
}

// Steps of the cycle from the state-file write on, for the line in the
// current plan line field.
void Dispatcher::startCurrentLine()
{
    m_startTimer.stop();
    const QString line = m_context.fields.text(key::CurrentPlanLine);
    // Written before the line starts, so that a program restarted in the middle of the line finds
    // it in restartHandling() and can resume it.
    m_stateFile.write(line);
    // Raised before the call, because the callback lowers it; the other way round, a callback run
    // within start() would leave it up.
    m_cycleRunning = true;
    const quint64 generation = m_generation;
    m_handlers.start(line, [this, generation] {
        if (generation != m_generation)
            return; // the dispatcher was stopped while the start tone played
        m_cycleRunning = false;
        // Must precede finishCycle(), whose search raises the flag again for the next line.
        m_startPending = false;
        finishCycle();
        notifyState();
    });
}

void Dispatcher::finishCycle()
{
    const QString path = m_context.fields.text(key::PlanFilePath);
    // The empty check also protects at(0). A path that begins with the placeholder character
    // counts as no file chosen, and the search uses the list as it is.
    if (m_context.fields.isOn(key::AutoUpdatePlan) && !path.isEmpty() && path.at(0) != text::PlanPathPlaceholderStart) {
        reloadPlanThenSearch(path);
        return;
    }
    search(Search::Next);
}

void Dispatcher::search(Search kind)
{
    Fields &fields = m_context.fields;
    // Emptied first, so the early returns below do not leave the type of the previous line on
    // display.
    fields.setText(key::NextStartType, QString());
    // Taken out even when it goes unused, so a floor serves one search only.
    const std::optional<QDateTime> floor = std::exchange(m_searchFloor, std::nullopt);
    if (m_planList.isEmpty()) {
        setLabelVisible(false);
        m_context.notifier.message(text::NoPlanLoaded);
        return;
    }
    // After a start the line just started lies behind: the search looks past
    // its moment even when the clock still reads that very millisecond.
    QDateTime from = m_context.clock.now();
    // With a line started at 12:00:00.000 and the clock still reading 12:00:00.000, the search
    // begins at 12:00:00.001 and does not find the same line again. A clock that was set back is
    // lifted to the same point.
    if (kind == Search::Next && floor && from <= *floor)
        from = floor->addMSecs(1);
    const auto match = m_planList.findFirstStartingFrom(localSortKey(from), currentYear());
    if (!match) {
        endOfPlan();
        return;
    }
    const QString row = m_planList.rows().at(match->row);
    fields.setText(key::CurrentPlanLine, row);
    m_searchPosition = match->row;
    m_armedStart = match->start;
    m_startTimer.armAt(match->start);
    m_startPending = true;
    fields.setText(key::NextStartType, PlanLine(row).typeCode());
    // Set last: the watch on this field calls notifyState(), which by now finds the timer armed
    // and the line in place.
    fields.setOn(key::DispatcherOn, true);
}

void Dispatcher::endOfPlan()
{
    Fields &fields = m_context.fields;
    // Waiting for an update has no planned moment, so the next cycle logs no lateness and sets no
    // floor.
    m_armedStart.reset();
    if (fields.isOn(key::AutoUpdatePlan)) {
        // A period of 0 would never fire: it counts as one second.
        const int periodSeconds = std::max(1, fields.number(key::UpdateWaitSeconds));
        // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, more than a 32-bit
        // int holds.
        m_startTimer.armFor(qint64(periodSeconds) * 1000);
        // Marks the poll as a start, so the next fire takes the waiting text through
        // startCurrentLine() as it would a plan line.
        m_startPending = true;
        fields.setOn(key::DispatcherOn, true);
        fields.setText(key::CurrentPlanLine, text::WaitingForUpdate);
        fields.setText(key::NextStartType, text::WaitingTypeCode);
        return;
    }
    m_startTimer.stop();
    setLabelVisible(false);
    fields.setOn(key::DispatcherOn, false);
    m_startPending = false;
}

void Dispatcher::reloadPlanThenSearch(const QString &path)
{
    struct Reloaded {
        PlanList::Parsed plan;
        bool sameRows = false; // as the list held when the reload began
    };
    m_reloading = true;
    const quint64 generation = m_generation;
    const quint64 revision = m_planList.revision();
    // The rows and the year are captured by value on the UI thread, so the worker reads the file
    // without touching m_planList or the clock.
    m_planReader.run<Reloaded>(
        [path, rows = m_planList.rows(), year = currentYear()](const std::atomic_bool &) {
            Reloaded reloaded{PlanList::read(path, year), false};
            reloaded.sameRows = reloaded.plan.rows == rows;
            // The copy just read is freed here, not on the UI thread: the
            // list's own rows stand in for it.
            if (reloaded.sameRows)
                reloaded.plan = PlanList::Parsed{rows, {}, year};
            return reloaded;
        },
        [this, generation, revision, path](WorkResult<Reloaded> result) {
            // Leaves m_reloading alone: stopButton() has lowered it already, and a newer run may
            // have raised it for a reload of its own.
            if (generation != m_generation)
                return; // stopped meanwhile
            m_reloading = false;
            const bool searched = guarded(m_context.notifier, [&] {
                if (!result.ok())
                    throw Error(result.error);
                // A plan-file chosen meanwhile has been loaded already; an
                // unchanged file leaves the list (and the operator's view of it) alone.
                const bool unchanged = result.value->sameRows && m_planList.revision() == revision;
                // sameRows compares with the rows at the start of the read. If the revision went
                // from 5 to 6 since then, the list was changed meanwhile, and the file's rows are
                // adopted even though they equal the old ones.
                if (m_context.fields.text(key::PlanFilePath) == path && !unchanged)
                    m_planList.adopt(std::move(result.value->plan));
                search(Search::Next);
            });
            if (!searched)
                m_cycleRunning = false; // stalled
            notifyState();
        });
}

void Dispatcher::restartHandling()
{
    bool resume = false;
    QString line;
    try {
        line = m_stateFile.read();
        // A line that stops at 18:00 is resumed at 17:40 but not at 18:00 sharp. An Error from
        // reading the file or the line counts as nothing to resume.
        if (!line.isEmpty() && m_context.clock.now() < PlanLine(line).stop(currentYear()))
            resume = true;
    } catch (const Error &) {
        resume = false;
    }
    const bool loadPlan = m_context.fields.isOn(key::LoadPlanFile);
    if (!resume) {
        if (loadPlan)
            search(Search::Next);
        return;
    }
    if (!loadPlan) {
        m_context.notifier.message(text::ResumeNeedsPlanLoading);
        return;
    }
    // startCurrentLine() takes its line from this field.
    m_context.fields.setText(key::CurrentPlanLine, line);
    startCurrentLine();
}

void Dispatcher::startUp()
{
    Fields &fields = m_context.fields;
    fillStartStringSlot(fields);
    m_signalling.openPort();
    if (!fields.isOn(key::DispatcherOn)) {
        fields.setText(key::MediaStopTime, QString());
        fields.setText(key::StringDuration, QString());
        return;
    }
    try {
        startAtProgramStart();
    } catch (const Error &e) {
        m_context.notifier.error(e.text());
    }
}

void Dispatcher::startAtProgramStart()
{
    m_firstStart = true;
    dispStartT();
    // Reached only when the plan was loaded; an Error from dispStartT() leaves before the timer is
    // armed.
    m_startPending = true;
    notifyState();
}

void Dispatcher::dispStartT()
{
    m_planList.load(m_context.fields.text(key::PlanFilePath));
    m_armedStart.reset();
    m_startTimer.armFor(10);
    if (m_view) {
        m_view->showControlPanel();
        m_view->setDispatcherLabelVisible(true);
    }
}

void Dispatcher::dispstart()
{
    try {
        m_planList.load(m_context.fields.text(key::PlanFilePath));
        setLabelVisible(true);
        // A reload under way arms the next start itself.
        if (!m_reloading)
            m_startTimer.resume();
    } catch (const Error &) {
        m_context.notifier.message(text::NoPlanFile);
    }
    notifyState();
}

void Dispatcher::startButton(StartButton button)
{
    Fields &fields = m_context.fields;
    // Dropped even when the dispatcher is already on: a press of the button takes the place of a
    // restart handling still to come.
    m_firstStart = false;
    if (fields.isOn(key::DispatcherOn)) {
        m_context.notifier.message(text::AlreadyRunning);
        return;
    }
    try {
        if (fields.isOn(key::LoadPlanFile))
            m_planList.load(fields.text(key::PlanFilePath));
        setLabelVisible(true);
        search(Search::First);
    } catch (const Error &) {
        m_context.notifier.message(button == StartButton::MainWindow ? text::BadPlanMainWindow : text::BadPlanPanel);
        // The search may have switched the dispatcher on before the error; the label then stays.
        if (!fields.isOn(key::DispatcherOn))
            setLabelVisible(false);
    }
    notifyState();
}

void Dispatcher::stopButton()
{
    Fields &fields = m_context.fields;
    ++m_generation;
    // The outdated continuations return without lowering these two flags, so it is done here.
    // m_cycleQueued is lowered by its own callback.
    m_cycleRunning = false;
    m_reloading = false;
    fields.setText(key::CurrentPlanLine, QString());
    fields.setOn(key::DispatcherOn, false);
    setLabelVisible(false);
    // StopTimerT
    m_armedStart.reset();
    m_startTimer.stop();
    m_handlers.disarmAtDispatcherStop();
    for (TextKey display : {key::MediaStartedAt, key::StringStopTime, key::StringDuration, key::StringSlot,
                            key::MediaStopTime, key::MediaDuration, key::MediaSlot, key::StringStartedAt})
        fields.setText(display, QString());
    emit lineOffAir(Display::Media);
    emit lineOffAir(Display::String);
    // A later start without key::LoadPlanFile finds this list empty and ends with the no-plan
    // message, unless it was filled in between.
    m_planList.clear();
    notifyState();
}

void Dispatcher::choosePlanFile(const QString &path)
{
    // Set before loading: a reload still being read compares its path with this field and must not
    // overwrite the plan chosen here.
    m_context.fields.setText(key::PlanFilePath, path);
    guarded(m_context.notifier, [&] { m_planList.load(path); });
}

void Dispatcher::hideMainWindow()
{
    if (!m_view)
        return;
    m_view->showControlPanel();
    m_view->hideMainWindow();
}

void Dispatcher::explain()
{
    m_context.notifier.message(text::Explanation);
}

} // namespace kadrel
