#pragma once

// Port and speaker signals for outside switching gear: a tone on the PC
// speaker and one data pin of the parallel port.
//
// A tone never blocks the UI thread: it is started, a timer runs for its
// length, and then it is stopped. Dispatcher events keep the order they would
// have if the tone held the thread: what follows a tone in a handler runs when
// the tone has ended, and start cycles and stop operations that fall due
// meanwhile (whenIdle) run after it, in order.

#include "common/context.h"
#include "moment_timer.h"
#include "settings/typed_key.h"

#include <QObject>

#include <deque>
#include <functional>
#include <vector>

namespace kadrel {

class ParallelPort;
class Speaker;

enum class PinLevel { Off, On };
enum class PinGroup { String, Clip }; // the two "Пин-тест" boxes

class Signalling {
public:
    Signalling(const Context &context, ParallelPort &port, Speaker &speaker);
    ~Signalling();

    // Runs task now when no tone is playing or waiting, otherwise after them.
    void whenIdle(std::function<void()> task);
    // MyBEEP: sounds the tone, then runs then. A speaker that cannot be
    // driven is reported once; the length is still waited for.
    void tone(int frequencyHz, int lengthMs, std::function<void()> then = {});
    // A tone of the frequency in frequencyKey for the length in "Длительность";
    // throws the integer conversion error before anything sounds.
    void toneFromFields(IntKey frequencyKey, std::function<void()> then = {});
    // lptonoff: one data pin (2..9) on or off, the others kept. Nothing at all
    // unless port control is allowed; a port that cannot be reached is reported once.
    void setPin(int pin, PinLevel level);

    // Operator's tests and switch.
    void pinTest(PinGroup group, PinLevel level); // key::StringPinOnButton and its three siblings
    void toneTest(IntKey frequencyKey);           // click on a frequency field
    void allowPortControl();                      // key::AllowPortControl clicked: all pins off when ticked
    // The start-up with port control allowed: the port is opened and read,
    // never written, so the equipment its pins drive keeps running.
    void openPort();

    bool isBusy() const;

private:
    struct Step {
        bool isTone = false;
        int frequencyHz = 0;
        int lengthMs = 0;
        std::function<void()> run; // after the tone, or the task itself
    };
    void enqueue(Step step);
    void play(Step step);
    void onToneEnd();
    void runStep(const std::function<void()> &run);
    void drain();
    template <typename Call>
    void device(bool &failed, Call &&call);

    Context m_context;
    ParallelPort &m_port;
    Speaker &m_speaker;
    MomentTimer m_toneTimer;
    std::deque<Step> m_queue;
    std::vector<Step> m_queuedByRunningStep;
    std::function<void()> m_afterTone;
    bool m_playing = false;
    bool m_runningStep = false;
    bool m_portFailed = false;
    bool m_speakerFailed = false;
};

} // namespace kadrel
