/*
 * Runs speaker tones and the work tied to them one after another on the calling thread, without
 * blocking it. A tone is started, its follow-up is kept in m_afterTone and a single-shot timer
 * leads to onToneEnd, which stops the sound, runs the follow-up and drains the queue up to the
 * next tone. Pin changes are not queued: they reach the port when called, so their order comes
 * from the step that makes them.
 */
#include "signalling.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/guarded.h"
#include "platform/parallel_port.h"
#include "platform/speaker.h"

namespace kadrel {

Signalling::Signalling(const Context &context, ParallelPort &port, Speaker &speaker)
    : m_context(context), m_port(port), m_speaker(speaker),
      m_toneTimer(context.clock, QStringLiteral("toneTimer"), Shot::Single)
{
    m_toneTimer.setCallback([this] { onToneEnd(); });
}

Signalling::~Signalling()
{
    // The timer that would end the tone goes with this object, so a sounding tone is stopped here;
    // the error is swallowed because a destructor must not throw.
    if (m_playing) {
        try {
            m_speaker.stopTone();
        } catch (const Error &) {
        }
    }
}

bool Signalling::isBusy() const
{
    // A running step counts as busy, so a tone it asks for is queued and cannot start in the
    // middle of it.
    return m_playing || m_runningStep || !m_queue.empty();
}

void Signalling::whenIdle(std::function<void()> task)
{
    if (!isBusy()) {
        task();
        return;
    }
    enqueue({false, 0, 0, std::move(task)});
}

void Signalling::tone(int frequencyHz, int lengthMs, std::function<void()> then)
{
    Step step{true, frequencyHz, lengthMs, std::move(then)};
    if (isBusy())
        enqueue(std::move(step));
    else
        play(std::move(step));
}

void Signalling::toneFromFields(IntKey frequencyKey, std::function<void()> then)
{
    const int frequencyHz = m_context.fields.integer(frequencyKey);
    const int lengthMs = m_context.fields.integer(key::ToneLengthMs);
    tone(frequencyHz, lengthMs, std::move(then));
}

void Signalling::enqueue(Step step)
{
    // What a running step asks for comes before everything queued behind it,
    // as it would if the step held the thread.
    if (m_runningStep)
        m_queuedByRunningStep.push_back(std::move(step));
    else
        m_queue.push_back(std::move(step));
}

// Remembers the outcome of the last call in failed, so a run of failures gives one message and a
// success makes the next failure report again.
template <typename Call>
void Signalling::device(bool &failed, Call &&call)
{
    try {
        call();
        failed = false;
    } catch (const Error &e) {
        if (!failed)
            m_context.notifier.message(e.text());
        failed = true;
    }
}

void Signalling::play(Step step)
{
    m_playing = true;
    m_afterTone = std::move(step.run);
    device(m_speakerFailed, [&] { m_speaker.startTone(step.frequencyHz); });
    // Armed even if startTone failed, because the follow-up and the queue move on only from this
    // timer.
    m_toneTimer.armFor(step.lengthMs);
}

void Signalling::onToneEnd()
{
    device(m_speakerFailed, [&] { m_speaker.stopTone(); });
    // Cleared before drain, whose loop would otherwise not run at all.
    m_playing = false;
    runStep(std::exchange(m_afterTone, {}));
    drain();
}

void Signalling::runStep(const std::function<void()> &run)
{
    if (!run)
        return;
    m_runningStep = true;
    guarded(m_context.notifier, run);
    m_runningStep = false;
    // The step's own requests go ahead of older ones in the order they were made: with A, B
    // queued, a step asking for X, Y leaves X, Y, A, B.
    m_queue.insert(m_queue.begin(), std::make_move_iterator(m_queuedByRunningStep.begin()),
                   std::make_move_iterator(m_queuedByRunningStep.end()));
    m_queuedByRunningStep.clear();
}

void Signalling::drain()
{
    // A tone taken from the queue sets m_playing and ends the loop; onToneEnd calls drain again
    // for the rest.
    while (!m_playing && !m_queue.empty()) {
        Step step = std::move(m_queue.front());
        m_queue.pop_front();
        if (step.isTone)
            play(std::move(step));
        else
            runStep(step.run);
    }
}

void Signalling::setPin(int pin, PinLevel level)
{
    if (!m_context.fields.isOn(key::AllowPortControl))
        return;
    device(m_portFailed, [&] {
        quint8 data = m_port.readData();
        if (pin >= 2 && pin <= 9) {
            // Pin 2 is bit 0 and pin 9 is bit 7. Switching pin 5 on with 0x01 read gives 0x01 |
            // 0x08 = 0x09.
            const quint8 bit = quint8(1u << (pin - 2));
            data = level == PinLevel::On ? quint8(data | bit) : quint8(data & ~bit);
        }
        m_port.writeData(data);
    });
}

void Signalling::pinTest(PinGroup group, PinLevel level)
{
    const int pin = m_context.fields.number(group == PinGroup::String ? key::StringTestPin : key::SignalPin);
    setPin(pin, level);
}

void Signalling::toneTest(IntKey frequencyKey)
{
    // The slide-show fields have no tone of their own: their clicks play the clip tones.
    IntKey played = frequencyKey;
    if (frequencyKey == key::SlideStartToneHz)
        played = key::StartToneHz;
    else if (frequencyKey == key::SlideStopToneHz)
        played = key::StopToneHz;
    guarded(m_context.notifier, [&] { toneFromFields(played); });
}

void Signalling::allowPortControl()
{
    if (!m_context.fields.isOn(key::AllowPortControl))
        return;
    device(m_portFailed, [&] { m_port.writeData(0); });
}

void Signalling::openPort()
{
    if (!m_context.fields.isOn(key::AllowPortControl))
        return;
    device(m_portFailed, [&] { m_port.readData(); });
}

} // namespace kadrel
