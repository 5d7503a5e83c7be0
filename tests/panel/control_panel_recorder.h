/*
 * Plays the ticker, dispatcher, clock and windows for a control panel under test. Because one
 * object takes all four roles, calls to different parts land in a single sequence and their
 * relative order can be compared. Queries are answered from plain fields and not logged. Tests set
 * those fields to steer the answers, while some commands, such as stop(), change them too.
 */
#pragma once

// Records, in one list, every call the control panel makes on the running
// string, the dispatcher, the clock routine and the windows.

#include "common/error.h"
#include "common/notifier.h"
#include "outputs/output_table.h"
#include "outputs/running_string.h"
#include "panel/control_panel.h"
#include "panel/panel_dispatcher.h"
#include "panel/panel_windows.h"

#include <QStringList>

namespace kadrel::test {

class ControlPanelRecorder : public PanelTicker, public PanelDispatcher, public PanelClock, public PanelWindows {
public:
    // PanelTicker
    void pushManualPhrase(const QString &phrase) override
    {
        log(QStringLiteral("phrase ") + phrase);
        pendingPhrase = phrase;
    }
    void stopTicker() override
    {
        log(QStringLiteral("stopTicker"));
        running = false;
    }
    void continueTicker() override
    {
        log(QStringLiteral("continueTicker"));
        running = true;
    }
    // The callback runs between the two log entries, so whatever the panel does in it appears
    // between "placed" and "new loop". With failPlace set, the throw comes first: the callback is
    // skipped and running keeps its value.
    void restartTicker(const std::function<void()> &afterPlacing) override
    {
        log(QStringLiteral("restart: placed"));
        if (failPlace)
            throw Error(QStringLiteral("placing failed"));
        afterPlacing();
        log(QStringLiteral("restart: new loop"));
        running = true;
    }
    bool isRunning() const override { return running; }
    void setRunning(bool on) override
    {
        log(QStringLiteral("running %1").arg(on ? "true" : "false"));
        running = on;
    }
    int linePosition() const override { return 7; }
    int passCounter() const override { return 3; }
    LateFrameCount lateFramesLastHour() const override { return {4, 250000}; }
    // Tests for null, not for empty: a phrase of "" counts as pending, a default QString() does
    // not.
    bool isManualPhrasePending() const override { return !pendingPhrase.isNull(); }

    // PanelDispatcher
    void start() override
    {
        log(QStringLiteral("dispatcher start"));
        // With startLeavesOn false the call is logged but state stays as it was, which imitates a
        // start that does not take effect.
        if (startLeavesOn)
            state = QStringLiteral("armed");
    }
    void stop() override
    {
        log(QStringLiteral("dispatcher stop"));
        state = QStringLiteral("off");
    }
    void dispstart() override { log(QStringLiteral("dispstart")); }
    QString stateName() const override { return state; }
    QString nextStartLine() const override { return state == QLatin1String("armed") ? nextLine : QString(); }

    // PanelClock
    void setClockText(const QString &text) override { log(QStringLiteral("clockText ") + text); }
    void redrawNow() override { log(QStringLiteral("clockRedraw")); }

    // PanelWindows
    void showClockWindow() override { log(QStringLiteral("showClock")); }
    void hideClockWindow() override { log(QStringLiteral("hideClock")); }
    void raiseClockWindow() override { log(QStringLiteral("raiseClock")); }
    void raiseStringWindow() override { log(QStringLiteral("raiseString")); }
    void openDispatcherPage(int top, int left) override
    {
        log(QStringLiteral("dispatcherPage %1 %2").arg(top).arg(left));
    }

    // The windows are not part of the links and are attached separately with setWindows(). The
    // exit callback captures this, so the recorder has to outlive the panel.
    PanelLinks links()
    {
        return PanelLinks{*this, *this, *this, outputs, [this] { log(QStringLiteral("exitProgram")); }};
    }

    void log(const QString &call) { calls.append(call); }

    // Kept apart from the panel's own notifier, so messages from the outputs do not mix with those
    // a test expects from the panel. It must stay above outputs, which is constructed from it.
    RecordingNotifier outputNotifier;
    OutputTable outputs{outputNotifier};
    QStringList calls;
    bool running = false;
    bool failPlace = false;
    bool startLeavesOn = true;
    QString pendingPhrase;
    QString state = QStringLiteral("off");
    QString nextLine = QStringLiteral("01.03.24 15:00:00|s1|00|01.03.24 15:30:00");
};

} // namespace kadrel::test
