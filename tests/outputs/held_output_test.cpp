/*
 * Drives the start and stop logic of a held output through a subclass that only writes down which
 * hook ran. A single object goes through a chain of starts and stops, so each step depends on the
 * mark left by the one before.
 */
#include "outputs/held_output.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kadrel {
namespace {

class RecordingHeldOutput : public HeldOutput {
public:
    QStringList calls;

protected:
    void load(const OutputStart &request) override { calls.append("load " + request.slotText); }
    void resume() override { calls.append("resume"); }
    void pause() override { calls.append("pause"); }
    void unload() override { calls.append("unload"); }
};

TEST(HeldOutputTest, HeldOutputResumesOnceAndUnloadClearsTheMark)
{
    RecordingHeldOutput output;
    output.start({.planLine = {}, .slotText = "1"});
    output.stop(Hold::Keep);
    EXPECT_TRUE(output.isHeld());
    output.start({.planLine = {}, .slotText = "2"}); // another slot: the held item goes on
    EXPECT_FALSE(output.isHeld());
    output.stop(Hold::Unload);
    output.start({.planLine = {}, .slotText = "2"});
    output.stop(Hold::Keep);
    output.stop(Hold::Unload); // a held item that is unloaded is not resumed later
    EXPECT_FALSE(output.isHeld());
    output.start({.planLine = {}, .slotText = "3"});
    // Eight calls leave eight entries; the second start gives "resume" and not "load 2", so its
    // slot is ignored.
    EXPECT_EQ(output.calls,
              (QStringList{"load 1", "pause", "resume", "unload", "load 2", "pause", "unload", "load 3"}));
}

} // namespace
} // namespace kadrel
