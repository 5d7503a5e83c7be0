#pragma once

// The Flash kind "f" in the output registry and the Flash window's
// operations: `startf` from a media file slot, the two manual plays of the
// movie in key::FlashManualMovie (the window moved last, or first) and the Flash stop.
// Without the player's files the window counts as absent: every start says
// "В операционной системе отсутствуют компоненты для воспроизведения данного
// контента" and the program goes on.

#include "output_operations.h"

namespace kadrel {

class FlashWindow;
struct Context;

class FlashOutput : public OutputOperations {
public:
    FlashOutput(Context &context, FlashWindow &window);

    // A plan line: `startf` with its slot; by hand (the panel's "Старт flash"): the manual play.
    void start(const OutputStart &request) override;
    void stop(Hold hold) override;

    // A slot text that is not a digit fails with the conversion error before the window changes.
    void startf(const QString &slotText);
    enum class Order { MoveLast, MoveFirst };
    // key::FlashPlayButton and the panel (MoveLast), key::FlashToolbarButton (MoveFirst); guarded as a whole.
    void manualPlay(Order order);
    void flashStop();

private:
    void moveToRectangle();
    bool reportMissingPlayer();

    Context &m_context;
    FlashWindow &m_window;
    bool m_manual = false; // the movie now loading was started by hand
};

} // namespace kadrel
