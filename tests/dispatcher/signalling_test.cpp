// Port and speaker signals: pin changes, their gate, the tones and their
// place in the handlers' order, and the Linux devices' errors.

#include "settings/keys.h"
#include "dispatcher_rig.h"
#include "platform/ppdev_parallel_port.h"
#include "platform/console_speaker.h"
#include "platform/evdev_speaker.h"
#include "platform/system_speaker.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

// Exercises the dispatcher's Signalling on a fake port and a fake speaker, both driven by the
// rig's simulated clock. Tests set the fields that permit or choose a signal, then call Signalling
// directly or run a short plan and compare port bytes, tones and the output log. A tone takes
// clock time and holds back the steps behind it, so the logged milliseconds show the order of
// tone, output, pin and status. The remaining tests check the divisor arithmetic and the errors
// and device search of the Linux classes.
struct Signals : ::testing::Test {
    DispatcherRig rig;
    Dispatcher &dispatcher = rig.create();
    Signalling &signalling = dispatcher.signalling();
};

} // namespace

TEST_F(Signals, APinChangeKeepsTheOtherPins)
{
    struct Case {
        quint8 before;
        int pin;
        PinLevel level;
        quint8 after;
    };
    // Pin p drives bit p - 2 of the data byte: pin 9 gives 0x80 and pin 2 gives 0x01, so 0xFF
    // becomes 0xFE. In 0x5A the bit of pin 3 is already set and that of pin 4 already clear. Pins
    // 1 and 10 lie outside 2 to 9 and change nothing.
    const Case cases[] = {
        {0x00, 9, PinLevel::On, 0x80},  {0xFF, 2, PinLevel::Off, 0xFE}, {0x5A, 3, PinLevel::On, 0x5A},
        {0x5A, 4, PinLevel::Off, 0x5A}, {0x5A, 1, PinLevel::On, 0x5A},  {0x5A, 10, PinLevel::Off, 0x5A},
    };
    rig.fields.setOn(key::AllowPortControl, true);
    for (const Case &c : cases) {
        // Presetting the port's byte shows that the change starts from what the port holds, not
        // from a remembered value.
        rig.port.data = c.before;
        signalling.setPin(c.pin, c.level);
        EXPECT_EQ(rig.port.written.back(), c.after) << c.pin;
    }
}

TEST_F(Signals, WithoutPortControlNoPinIsTouched)
{
    // The string's own port switch is on, but AllowPortControl stands above it and is off.
    rig.fields.setOn(key::StringPortControl, true);
    signalling.pinTest(PinGroup::String, PinLevel::On);
    signalling.allowPortControl();
    rig.runPlan({"13.10.10 12:00:10|s1|00|13.10.10 12:00:20"});
    // Even reading is forbidden, so a machine without a port gives no error message either.
    EXPECT_EQ(rig.port.reads, 0);
    EXPECT_TRUE(rig.port.written.empty());
    EXPECT_TRUE(rig.notifier.messages.empty());
}

TEST_F(Signals, PinTestsSwitchTheirGroupsPin)
{
    rig.fields.setOn(key::AllowPortControl, true);
    // Pin 3 is bit 1, hence 0x02 in the next check; pin 9 then adds 0x80 to make 0x82.
    rig.fields.setNumber(key::StringTestPin, 3);
    signalling.pinTest(PinGroup::String, PinLevel::On);
    EXPECT_EQ(rig.port.data, 0x02);
    signalling.pinTest(PinGroup::Clip, PinLevel::On); // SpinEdit10, 9 by default
    EXPECT_EQ(rig.port.data, 0x82);
    signalling.pinTest(PinGroup::String, PinLevel::Off);
    EXPECT_EQ(rig.port.data, 0x80);
    signalling.allowPortControl(); // ticking the box switches every pin off
    EXPECT_EQ(rig.port.data, 0x00);
}

TEST_F(Signals, DispatcherPinsFollowStringsClipsAndSlideShows)
{
    rig.fields.setOn(key::AllowPortControl, true);
    rig.fields.setOn(key::StringPortControl, true);
    rig.fields.setOn(key::ClipPortControl, true);
    rig.fields.setNumber(key::StringTestPin, 2); // only the test uses it
    // Pin 5 is bit 3, so each signal below shows as 0x08.
    rig.fields.setNumber(key::SignalPin, 5);
    std::vector<quint8> seen;
    rig.runPlan({"13.10.10 12:00:10|s1|00|13.10.10 12:00:20", "13.10.10 12:00:30|k1|00|13.10.10 12:00:40",
                 "13.10.10 12:00:50|p1|00|13.10.10 12:01:00", "13.10.10 12:01:10|b1|00|13.10.10 12:01:20"},
                "13.10.2010 12:00:55");
    // On and off for s, on and off for k, then on for p. The test stops at 12:00:55, inside the
    // slide show, so its on is the last write so far.
    EXPECT_EQ(rig.port.written, (std::vector<quint8>{0x08, 0x00, 0x08, 0x00, 0x08}));
    rig.advanceTo("13.10.2010 13:00:00");
    EXPECT_EQ(rig.port.data, 0x08); // a slide-show stop leaves the pin on; b gives no signal
}

TEST_F(Signals, AnUnreachablePortIsReportedOncePerOutage)
{
    rig.fields.setOn(key::AllowPortControl, true);
    rig.port.failing = true;
    signalling.setPin(2, PinLevel::On);
    signalling.setPin(2, PinLevel::Off);
    // The second failure is swallowed, because an outage is reported only on its first failed
    // access.
    EXPECT_EQ(rig.notifier.messages,
              (std::vector<QString>{"Нет доступа к параллельному порту /dev/parport0: Permission denied"}));
    rig.port.failing = false;
    // A successful access ends the outage, so the failure after it counts as a new one and gives a
    // second message.
    signalling.setPin(2, PinLevel::On);
    rig.port.failing = true;
    signalling.setPin(2, PinLevel::On);
    EXPECT_EQ(rig.notifier.messages.size(), 2u);
}

TEST_F(Signals, AStartToneDelaysTheOutputWithoutStoppingTheClock)
{
    rig.fields.setOn(key::ClipStartBeep, true);
    rig.fields.setOn(key::ClipStopBeep, true);
    rig.fields.setOn(key::AllowPortControl, true);
    rig.fields.setOn(key::ClipPortControl, true);
    rig.startWithPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:00:20", "13.10.10 12:00:30|w1|00|13.10.10 12:00:40"});
    rig.advanceTo("13.10.2010 12:00:10.100");
    // The default tone lasts 200 ms, so 100 ms in it is still sounding and the output has been
    // prepared but not started.
    EXPECT_EQ(rig.speaker.playingHz, 300);
    EXPECT_EQ(dispatcher.state(), DispatcherState::Starting);
    EXPECT_TRUE(rig.port.written.empty()); // the pin follows the tone
    rig.advanceTo("13.10.2010 12:01:00");
    // Only k has its tones switched on. The w line adds none and starts and stops on the full
    // second.
    EXPECT_EQ(rig.speaker.started, (std::vector<int>{300, 400}));
    EXPECT_EQ(rig.speaker.stops, 2);
    EXPECT_EQ(rig.port.written, (std::vector<quint8>{0x80, 0x00}));
    // The stop tone delays the unload in the same way, to 12:00:20.200.
    EXPECT_EQ(rig.log.take(), (QStringList{"12:00:10.000 k prepare", "12:00:10.200 k start 1", "12:00:20.200 k unload",
                                           "12:00:30.000 w start 1", "12:00:40.000 w unload"}));
}

TEST_F(Signals, TheStringsStartToneFollowsStartTickerAndPrecedesTheStatus)
{
    rig.fields.setOn(key::StringStartBeep, true);
    rig.fields.setOn(key::StringStopBeep, true);
    rig.fields.setText(key::ToneLengthMs, "500");
    // A starting caption of the test's own, so that the moment of the change can be seen.
    rig.fields.setCaption(key::DispatcherStatus, "Не работаем");
    // One millisecond before the 500 ms tone ends the status must still be the old one.
    rig.runPlan({"13.10.10 12:00:10|s1|00|13.10.10 12:00:20"}, "13.10.2010 12:00:10.499");
    EXPECT_EQ(rig.fields.caption(key::DispatcherStatus), "Не работаем");
    rig.advanceTo("13.10.2010 12:00:10.500");
    EXPECT_EQ(rig.fields.caption(key::DispatcherStatus), "Работаем!");
    rig.advanceTo("13.10.2010 12:01:00");
    // The plan's string sounds 300 and 400 Hz, not the 100 and 200 Hz that the tone tests play for
    // StringStartToneHz and StringStopToneHz.
    EXPECT_EQ(rig.speaker.started, (std::vector<int>{300, 400}));
}

TEST_F(Signals, WhatFallsDueDuringAToneWaitsForItInOrder)
{
    rig.fields.setOn(key::ClipStopBeep, true);
    rig.fields.setText(key::ToneLengthMs, "2500");
    const QStringList log =
        rig.runPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:00:20", "13.10.10 12:00:21|b1|00|13.10.10 12:00:30",
                     "13.10.10 12:00:40|w1|00|13.10.10 12:00:50"});
    // The stop tone runs from 12:00:20 to 12:00:22.500. The b line, due at 12:00:21, waits behind
    // it and follows the unload, but its own stop stays at 12:00:30.
    EXPECT_EQ(log, (QStringList{"12:00:10.000 k prepare", "12:00:10.000 k start 1", "12:00:22.500 k unload",
                                "12:00:22.500 b prepare", "12:00:22.500 b start 1", "12:00:30.000 b unload",
                                "12:00:40.000 w start 1", "12:00:50.000 w unload"}));
}

TEST_F(Signals, StoppingTheDispatcherDuringAStartToneEndsItsCycle)
{
    rig.fields.setOn(key::ClipStartBeep, true);
    rig.runPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:00:20", "13.10.10 12:00:30|w1|00|13.10.10 12:00:40"},
                "13.10.2010 12:00:10.100");
    // Pressed 100 ms into the start tone, while the clip's start is still waiting.
    dispatcher.stopButton();
    rig.advanceTo("13.10.2010 12:01:00");
    // The clip had been told to start: it starts after its tone. The plan does not go on.
    EXPECT_EQ(rig.log.take(), (QStringList{"12:00:10.200 k start 1"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
}

TEST_F(Signals, ToneTestsPlayTheirFrequencyOneAfterAnother)
{
    for (const IntKey field : {key::StringStartToneHz, key::StringStopToneHz, key::StartToneHz, key::StopToneHz,
                               key::SlideStartToneHz, key::SlideStopToneHz})
        signalling.toneTest(field);
    // The first tone begins within the call; the other five are queued behind it.
    EXPECT_EQ(rig.speaker.started, (std::vector<int>{100}));
    // Six tones of 200 ms each, just long enough for the last one to end.
    rig.clock.advance(200 * 6);
    EXPECT_EQ(rig.speaker.started, (std::vector<int>{100, 200, 300, 400, 300, 400}));
    EXPECT_EQ(rig.speaker.stops, 6);
    EXPECT_FALSE(signalling.isBusy());
}

TEST_F(Signals, AFrequencyThatIsNoNumberEndsTheHandler)
{
    // The text holds two letters O in place of zeros, so it fails conversion to an integer.
    rig.fields.setText(key::StartToneHz, "3OO");
    // The test of the slide tone fails on the same text, which gives the first of the two errors;
    // the clip's start at 12:00:10 gives the second.
    signalling.toneTest(key::SlideStartToneHz);
    rig.fields.setOn(key::ClipStartBeep, true);
    const QStringList log = rig.runPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:00:20"});
    EXPECT_EQ(rig.notifier.errors,
              (std::vector<QString>{"'3OO' is not a valid integer value", "'3OO' is not a valid integer value"}));
    // The handler ended between prepare and start, so the clip never starts. Its planned stop
    // still unloads it, and the dispatcher is left stalled.
    EXPECT_EQ(log, (QStringList{"12:00:10.000 k prepare", "12:00:20.000 k unload"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Stalled);
    EXPECT_TRUE(rig.speaker.started.empty());
}

TEST_F(Signals, ABlockedSpeakerIsReportedOnceAndTheToneStillTakesItsTime)
{
    rig.speaker.failing = true;
    rig.fields.setOn(key::ClipStartBeep, true);
    const QStringList log =
        rig.runPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:00:20", "13.10.10 12:00:30|k2|00|13.10.10 12:00:40"});
    EXPECT_EQ(rig.notifier.messages,
              (std::vector<QString>{"Доступ к динамику РС заблокирован операционной системой!"}));
    // Both starts come 200 ms after their planned second, so the timing of a plan is the same with
    // a blocked speaker as with a working one.
    EXPECT_EQ(log.filter("start"), (QStringList{"12:00:10.200 k start 1", "12:00:30.200 k start 2"}));
}

TEST(SpeakerDivisor, BaseClockDivByFrequencyWithinSixteenBits)
{
    // 1193280 / 300 is 3977.6, cut down to 3977. For 10 Hz the quotient 119328 exceeds sixteen
    // bits and is held at 65535, and 0 Hz yields 0 without a division.
    EXPECT_EQ(speakerDivisor(300), 3977);
    EXPECT_EQ(speakerDivisor(1193280), 1);
    EXPECT_EQ(speakerDivisor(10), 65535);
    EXPECT_EQ(speakerDivisor(0), 0);
}

TEST(LinuxDevices, MissingDevicesGiveAClearError)
{
    PpdevParallelPort port(QStringLiteral("/nonexistent/parport0"));
    try {
        port.readData();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), "Нет доступа к параллельному порту /nonexistent/parport0: No such file or directory");
    }
    // Writing has to fail by itself too, since a caller may write without a read before it.
    EXPECT_THROW(port.writeData(0), Error);

    const QString blocked = "Доступ к динамику РС заблокирован операционной системой!";
    // Constructing a speaker on a missing device must not throw, as this happens outside the try
    // block; the error belongs to startTone(). All three classes give the same text.
    for (Speaker *speaker : std::initializer_list<Speaker *>{
             new EvdevSpeaker("/nonexistent/event-spkr"), new ConsoleSpeaker("/nonexistent/tty0"),
             new SystemSpeaker("/nonexistent/by-path", {"/nonexistent/console", "/nonexistent/tty0"})}) {
        try {
            speaker->startTone(300);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), blocked);
        }
        // The catch stays inside the loop body, so each object is deleted whether or not its tone
        // failed.
        delete speaker;
    }
}

TEST(LinuxDevices, TheSpeakerInputDeviceIsFoundByItsName)
{
    ProgramFolder folder;
    // An empty folder gives an empty path instead of an error.
    EXPECT_EQ(EvdevSpeaker::findDevice(folder.path()), "");
    folder.write("platform-i8042-serio-0-event-kbd", "");
    folder.write("platform-pcspkr-event-spkr", "");
    // The keyboard entry shares the name's beginning, so the match has to depend on the speaker
    // part; the result includes the folder.
    EXPECT_EQ(EvdevSpeaker::findDevice(folder.path()), folder.file("platform-pcspkr-event-spkr"));
}
