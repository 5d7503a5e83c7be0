/*
 * Wires a ticker, its engine and its companion windows together for a test. The engine and
 * companions are constructed from the ticker, so the constructor body can hand them back to it
 * only once all members exist.
 */
#pragma once

// The ticker window with its engine, icon and clock windows, on a simulated
// clock; the shell's hooks are recorded by name.

#include "panel_fixture.h"
#include "settings/keys.h"
#include "ticker/clock_face_window.h"
#include "ticker/clock_routine.h"
#include "ticker/icon_slots.h"
#include "ticker/icon_window.h"
#include "ticker/display_protocol.h"
#include "ticker/string_block.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_window.h"

#include <QStringList>

namespace kadrel::test {

struct TickerWindows : PanelFixture {
    TickerWindows() : PanelFixture(QStringLiteral("13.02.2010 14:05:09"))
    {
        fields.setOn(key::FineTiming, true); // exact pauses: 1 px every 2 ms
        block.replace({{QStringLiteral("_ЖЖЖЖ")}, {QStringLiteral("1")}, {QStringLiteral("0")}});
        ticker.setEngine(engine);
        ticker.setCompanions(icon, clockWindow);
    }

    // Called while ticker is being constructed. The lambdas capture this, so the fixture must not
    // be copied or moved.
    TickerShellHooks recordingHooks()
    {
        return {[this] { hooks << QStringLiteral("hideMainWindow"); }, [this] { hooks << QStringLiteral("showPanel"); },
                [this] { hooks << QStringLiteral("focusPanel"); },
                [this] { hooks << QStringLiteral("moveMainWindowToCorner"); }};
    }

    // Members are built in this order and destroyed in reverse: hooks outlives the ticker whose
    // callbacks append to it.
    QStringList hooks;
    ClockRoutine clockRoutine{context, power};
    IconSlots iconSlots{fields};
    StringBlock block;
    DisplayProtocol protocol{context};
    TickerWindow ticker{context, clockRoutine, recordingHooks()};
    TickerEngine engine{context, block, protocol, ticker};
    IconWindow icon{context, iconSlots, ticker};
    ClockFaceWindow clockWindow{context, clockRoutine, ticker};
};

} // namespace kadrel::test
