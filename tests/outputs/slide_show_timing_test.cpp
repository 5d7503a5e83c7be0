/*
 * Checks how a slide show's length is summed, how that length is worded for the operator, and how
 * a typed argument is turned into a file to show. The first two tests feed plain values to free
 * functions. The file test also needs settings fields holding the slot paths and a notifier that
 * records what the operator is told.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "outputs/slide_show_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kadrel;

TEST(SlideShowTiming, EachAdditionIsRoundedHalfToEven)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rounding after each addition differs from rounding the sum once: 1.5 and 1.5 give 2, then
    // 3.5, which goes to 4, while the plain sum would be 3.
    const struct {
        std::vector<double> slides;
        qint64 total;
    } cases[] = {
        {{}, 0},
        {{2.5}, 2},
        {{2.5, 2.5}, 4},           // 2 after the first slide, then 4.5 -> 4
        {{0.5, 0.5, 0.5, 0.5}, 0}, // rounded at each step, never accumulates
        {{1.5, 1.5}, 4},           // 2, then 3.5 -> 4
        {{3.0, 0.0, 7.25}, 10},
        {{-5.0, nan, 4.0}, 4}, // broken timings count as none
        {{1e300, 1.0}, 86401}, // a slide counts for a day at most
    };
    for (const auto &c : cases)
        EXPECT_EQ(totalAdvanceSeconds(c.slides), c.total) << testing::PrintToString(c.slides);
}

TEST(SlideShowTiming, CaptionGivesSecondsMinutesAndSlides)
{
    // 95 seconds split as 1 * 60 + 35; the caption carries both the raw total and the split.
    EXPECT_EQ(slideShowCaption(95, 12), QStringLiteral("95 с или 1мин.35 сек. для 12 слайдов"));
    EXPECT_EQ(slideShowCaption(0, 3), QStringLiteral("0 с или 0мин.0 сек. для 3 слайдов"));
    EXPECT_EQ(slideShowCaption(4, 2), QStringLiteral("4 с или 0мин.4 сек. для 2 слайдов"));
}

TEST(SlideShowTiming, ShortArgumentsNameSlotsAndLongOnesAreFiles)
{
    Fields fields(componentTable());
    // Digit and index differ by one: "1" reads index 0, and "0" reads index 9, the tenth slot.
    fields.setText(key::MediaFileSlots[0], QStringLiteral("/show/one.odp"));
    fields.setText(key::MediaFileSlots[9], QStringLiteral("/show/ten.pptx"));
    const struct {
        const char *argument;
        const char *file;
        bool badSlot;
    } cases[] = {
        {"1", "/show/one.odp", false},
        {"0", "/show/ten.pptx", false},
        {" 1", "/show/one.odp", false},
        {"5", "5", false},   // empty slot: the argument itself
        {"12", "12", false}, // beyond 9: a file named "12"
        {"-1", "-1", false},
        {"x", "/show/ten.pptx", true}, // told, then slot 0
        {"", "/show/ten.pptx", true},
        {"/tmp/a.ppt", "/tmp/a.ppt", false},
        {"123", "123", false},
    };
    for (const auto &c : cases) {
        // A new notifier for each case keeps an earlier complaint out of this case's list.
        RecordingNotifier notifier;
        EXPECT_EQ(slideShowFile(fields, notifier, QString::fromUtf8(c.argument)), QString::fromUtf8(c.file))
            << c.argument;
        const std::vector<QString> told =
            c.badSlot
                ? std::vector<QString>{QStringLiteral("Некорректно задан номер файла ") + QString::fromUtf8(c.argument)}
                : std::vector<QString>{};
        EXPECT_EQ(notifier.messages, told) << c.argument;
    }
    // A bad slot with an empty slot 0 falls back to the argument.
    fields.setText(key::MediaFileSlots[9], QString());
    RecordingNotifier notifier;
    EXPECT_EQ(slideShowFile(fields, notifier, QStringLiteral("x")), QStringLiteral("x"));
}
