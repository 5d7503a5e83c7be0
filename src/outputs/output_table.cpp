/*
 * Holds the constant rows that tell the output kinds apart and runs one start and one stop
 * sequence over whatever operations are registered for a letter. A planned start does its first
 * steps at once and writes the hold code; from the signal on, planned starts and starts by hand
 * share nested callbacks, so a signal or a beforeStart may finish later. The hold code is read
 * back when a caller asks how a stop should end the kind.
 */
#include "outputs/output_table.h"

#include "settings/keys.h"
#include "common/notifier.h"
#include "outputs/output_texts.h"

namespace kadrel {

namespace {

// A row names only what differs from the defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

constexpr OutputKind kinds[] = {
    {.letter = u's', .stopTimer = key::StringStopTimer, .runningString = true, .disarmedAtStop = true},
    {.letter = u'k',
     .stopTimer = key::ClipStopTimer,
     .disarmedAtStop = true,
     .clipSignals = true,
     .stopSignals = true,
     .holds = true,
     .clearsDisplay = true,
     .frontStep = true,
     .rectangle =
         {.top = key::ClipTopPx, .left = key::ClipLeftPx, .width = key::ClipWidthPx, .height = key::ClipHeightPx},
     .caption = "FormAVI",
     .panel = {.group = key::panel::ClipGroup,
               .start = key::panel::ClipStartButton,
               .stop = key::panel::ClipStopButton}},
    {.letter = u'b', .stopTimer = key::PlayerStopTimer, .holds = true, .clearsDisplay = true, .frontStep = true},
    {.letter = u'p',
     .stopTimer = key::SlideShowStopTimer,
     .clipSignals = true,
     .holds = true,
     .clearsDisplay = true,
     .frontStep = true,
     .rectangle = {.top = key::SlideShowTopPx,
                   .left = key::SlideShowLeftPx,
                   .width = key::SlideShowWidthPx,
                   .height = key::SlideShowHeightPx}},
    {.letter = u'f',
     .stopTimer = key::FlashStopTimer,
     .frontStep = true,
     .trimsSlot = true,
     .ignoresStopErrors = true,
     .rectangle =
         {.top = key::FlashTopPx, .left = key::FlashLeftPx, .width = key::FlashWidthPx, .height = key::FlashHeightPx},
     .caption = "FormFlash",
     .panel = {.group = key::panel::FlashGroup,
               .start = key::panel::FlashStartButton,
               .stop = key::panel::FlashStopButton}},
    {.letter = u'w',
     .stopTimer = key::WebStopTimer,
     .rectangle = {.top = key::WebTopPx, .left = key::WebLeftPx, .width = key::WebWidthPx, .height = key::WebHeightPx},
     .caption = "FormSite"},
    {.letter = u't',
     .stopTimer = key::BroadcastStopTimer,
     .frontStep = true,
     .rectangle = {.top = key::BroadcastTopPx,
                   .left = key::BroadcastLeftPx,
                   .width = key::BroadcastWidthPx,
                   .height = key::BroadcastHeightPx},
     .caption = "Video Capture Devices",
     .panel = {.group = key::panel::BroadcastGroup,
               .start = key::panel::BroadcastStartButton,
               .stop = key::panel::BroadcastStopButton}},
};
#pragma GCC diagnostic pop

} // namespace

std::span<const OutputKind> outputKinds()
{
    return kinds;
}

// Letters match by exact UTF-16 code unit, so "K" does not find the row of "k". The pointer refers
// to static data: it stays valid and is never deleted.
const OutputKind *findOutputKind(QChar letter)
{
    for (const OutputKind &kind : kinds)
        if (kind.letter == letter.unicode())
            return &kind;
    return nullptr;
}

// Lets operations() return a reference for every letter. Its start reports through the notifier
// instead of throwing, so the caller carries on normally.
class OutputTable::Unconnected : public OutputOperations {
public:
    explicit Unconnected(Notifier &notifier) : m_notifier(notifier) {}
    bool isConnected() const override { return false; }
    void start(const OutputStart &) override { m_notifier.error(text::OutputNotConnected); }
    void stop(Hold) override {}

private:
    Notifier &m_notifier;
};

OutputTable::OutputTable(Notifier &notifier) : m_unconnected(std::make_unique<Unconnected>(notifier)) {}

// Defined here because deleting m_unconnected needs the complete Unconnected class, which the
// header only declares.
OutputTable::~OutputTable() = default;

void OutputTable::registerOutput(QChar letter, OutputOperations *operations)
{
    // A second registration for a letter replaces the first.
    if (operations)
        m_entries.insert(letter, operations);
    else
        m_entries.remove(letter);
}

OutputOperations &OutputTable::operations(QChar letter) const
{
    OutputOperations *entry = m_entries.value(letter, nullptr);
    return entry ? *entry : *m_unconnected;
}

bool OutputTable::start(QChar letter, const OutputStart &request, const PlannedStart &steps)
{
    const OutputKind *kind = findOutputKind(letter);
    OutputOperations &output = operations(letter);
    output.prepare();
    if (steps.announce)
        steps.announce();
    // Written before the connection check, so a line with an unregistered letter replaces the code
    // too; an exception from announce leaves the old one.
    setHoldCode(letter, steps.holdCharacter);
    // Works on a copy, since the request is const: for a trimming kind a blank slot " " becomes
    // empty.
    OutputStart trimmed = request;
    if (kind && kind->trimsSlot)
        trimmed.slotText = trimmed.slotText.trimmed();
    if (!output.isConnected()) {
        // A kind nobody has wired drives no equipment either.
        output.start(trimmed);
        return false;
    }
    startFromSignal(letter, trimmed, steps.signal, steps.started);
    return true;
}

void OutputTable::startByHand(QChar letter)
{
    // An unregistered letter needs no check: the default beforeStart calls straight through to the
    // start that reports it.
    startFromSignal(letter, OutputStart{}, {}, {});
}

void OutputTable::startFromSignal(QChar letter, const OutputStart &request, SequenceStep signal,
                                  std::function<void()> started)
{
    // The request is captured by value because these callbacks may run after the caller has
    // returned. Each step looks the operations up again by letter, so an output unregistered
    // meanwhile is not called through an old pointer. The table itself must outlive a pending
    // callback.
    auto show = [this, letter, request, started = std::move(started)] {
        operations(letter).beforeStart(request, [this, letter, request, started] {
            operations(letter).start(request);
            if (started)
                started();
        });
    };
    if (signal)
        signal(std::move(show));
    else
        show();
}

void OutputTable::stop(QChar letter, Hold hold, SequenceStep signal)
{
    OutputOperations &output = operations(letter);
    // Returns before the signal, so an unregistered letter sends no stop signal.
    if (!output.isConnected())
        return;
    // The hold choice is fixed at the call: a later start that rewrites the hold code does not
    // alter a stop still waiting here.
    output.beforeStop([this, letter, hold, signal = std::move(signal)] {
        auto end = [this, letter, hold] {
            const OutputKind *kind = findOutputKind(letter);
            if (!kind || !kind->ignoresStopErrors) {
                operations(letter).stop(hold);
                return;
            }
            // Covers the output's stop alone; exceptions from beforeStop or the signal still pass
            // through.
            try {
                operations(letter).stop(hold);
            } catch (const std::exception &) {
            }
        };
        if (signal)
            signal(std::move(end));
        else
            end();
    });
}

void OutputTable::setHoldCode(QChar letter, QChar holdCharacter)
{
    m_holdCode = QString(letter) + holdCharacter;
}

bool OutputTable::lastStartHeld(QChar letter) const
{
    // One code serves all kinds: after "kz", a start that writes "b0" makes this false for "k".
    return m_holdCode == QString(letter) + u'z';
}

Hold OutputTable::holdAtStop(QChar letter) const
{
    const OutputKind *kind = findOutputKind(letter);
    // Both conditions count: with "sz" the string's row has no holds flag, so the result is
    // Unload.
    return kind && kind->holds && lastStartHeld(letter) ? Hold::Keep : Hold::Unload;
}

} // namespace kadrel
