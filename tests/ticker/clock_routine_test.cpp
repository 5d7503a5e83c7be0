/*
 * Exercises the clock routine, which writes the current time on each timer run and from time to
 * time draws a new face image. Most tests steer it through the fields and then either advance the
 * simulated clock, which fires its timer, or call requestRedraw followed by run to get a face
 * without waiting. Results are read back as the label caption, the face image with its window
 * size, and the refresh counter. Errors in field text go to the fixture's notifier, and the daily
 * power-off rides on the same timer.
 */
#include "ticker/clock_routine.h"

#include "settings/keys.h"
#include "common/colour.h"
#include "panel_fixture.h"
#include "ticker/line_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kadrel;

namespace {

// Counts exact matches, so antialiased pixels blended from two colours belong to neither and are
// left out.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

} // namespace

TEST(ClockRoutine, Timer1WritesTheTimeEverySecondAndRedrawsAtEachNewMinuteAndOnRequest)
{
    // Starting at second 30 puts the next minute 30 runs away, so the counter can be followed from
    // 1 to 29 before the first redraw.
    test::PanelFixture f("01.03.2024 14:05:30");
    ClockRoutine routine(f.context, f.power);
    int faces = 0;
    QStringList times;
    QObject::connect(&routine, &ClockRoutine::faceChanged, [&] { ++faces; });
    f.fields.watch(key::CurrentTime, &routine, [&] { times << f.fields.text(key::CurrentTime); });

    // One run at 14:05:31 writes the time but draws no face, as the minute has not changed.
    f.clock.advance(1000);
    EXPECT_EQ(f.fields.text(key::CurrentTime), QStringLiteral("14:05:31"));
    EXPECT_EQ(routine.refreshCounter(), 1);

    // The runs count up while the minute lasts; its first second redraws and starts the count again.
    f.clock.advance(28 * 1000);
    EXPECT_EQ(routine.refreshCounter(), 29);
    EXPECT_EQ(faces, 0);
    f.clock.advance(1000);
    EXPECT_EQ(faces, 1);
    EXPECT_EQ(routine.refreshCounter(), 0);
    EXPECT_EQ(routine.labelCaption(), QStringLiteral("14:06   ")); // "hh:mm", a space, the clock text "  "
    // The watcher fires once for each of the 30 runs from 14:05:31 to 14:06:00, whether or not a
    // face was drawn.
    EXPECT_EQ(times.size(), 30);
    EXPECT_EQ(times.last(), QStringLiteral("14:06:00"));
    f.clock.advance(59 * 1000);
    EXPECT_EQ(faces, 1);
    EXPECT_EQ(routine.refreshCounter(), 59);
    f.clock.advance(1000);
    EXPECT_EQ(faces, 2);
    EXPECT_EQ(routine.labelCaption(), QStringLiteral("14:07   "));

    // A requested redraw comes at the next run; the next minute still shows at its first second,
    // not sixty runs after the request.
    routine.setClockText(f.fields.text(key::ClockText));
    f.clock.advance(30 * 1000);
    EXPECT_EQ(faces, 2);
    routine.requestRedraw();
    f.clock.advance(1000);
    EXPECT_EQ(faces, 3);
    EXPECT_EQ(routine.labelCaption(), QStringLiteral("14:07 Московское время "));
    EXPECT_EQ(f.fields.caption(key::ClockLabel), routine.labelCaption());
    // The requested redraw came at 14:07:31. 28 runs later it is 14:07:59 and nothing has been
    // drawn; the next run, at 14:08:00, draws although the counter was restarted only 29 runs
    // before.
    f.clock.advance(28 * 1000);
    EXPECT_EQ(faces, 3);
    f.clock.advance(1000);
    EXPECT_EQ(faces, 4);
    EXPECT_EQ(routine.labelCaption(), QStringLiteral("14:08 Московское время "));
    EXPECT_EQ(times.last(), QStringLiteral("14:08:00"));
}

TEST(ClockRoutine, ThePanelsNewClockTextIsDrawnAtOnce)
{
    test::PanelFixture f("01.03.2024 09:15:00");
    ClockRoutine routine(f.context, f.power);
    // Unlike setClockText, this draws at once: the clock is never advanced here, yet the caption
    // and image are ready and the counter is back at 0.
    routine.showClockText(QStringLiteral("Скидки!"));
    EXPECT_EQ(routine.labelCaption(), QStringLiteral("09:15 Скидки!"));
    EXPECT_FALSE(routine.face().image.isNull());
    EXPECT_EQ(routine.refreshCounter(), 0);
}

TEST(ClockRoutine, WindowIsLabelHeightPlusFiveAndLetterGapsPlusLabelWidthPlusTwenty)
{
    test::PanelFixture f;
    f.fields.setText(key::ClockFontSizePt, QStringLiteral("28")); // 32 - 4, as derived
    ClockRoutine routine(f.context, f.power);
    const QString text = QStringLiteral("двадцать знаков тут!");
    // The widths below depend on the number of characters, so the length of the text is pinned
    // first.
    ASSERT_EQ(text.size(), 20);
    routine.setClockText(text);

    // The lambda's deduced return type drops any reference, so the caller gets its own copy of the
    // face. The gapless face therefore stays as it was when the next redraw replaces the
    // routine's.
    const auto faceWithGap = [&](int gapPx) {
        f.fields.setNumber(key::LetterGapPx, gapPx);
        routine.requestRedraw();
        routine.run();
        return routine.face();
    };
    const ClockFace noGap = faceWithGap(0);
    const QSize label = routine.labelSize();
    EXPECT_EQ(noGap.windowSize, QSize(label.width() + 20, label.height() + 5));
    EXPECT_EQ(label.height(), LineRenderer::textHeight(routine.clockFont()));
    EXPECT_EQ(routine.clockFont().pointSize(), 28);

    const ClockFace gap2 = faceWithGap(2);
    const int characters = int(routine.labelCaption().size()); // "hh:mm " + 20
    EXPECT_EQ(characters, 26);
    // The gap is counted once per character of the whole caption, time and space included: 2 px
    // times 26 characters makes the window 52 px wider.
    EXPECT_EQ(gap2.windowSize.width() - noGap.windowSize.width(), 2 * characters);
    EXPECT_EQ(gap2.image.size(), gap2.windowSize);
}

TEST(ClockRoutine, AHugeLetterGapIsHeldToItsRange)
{
    test::PanelFixture f;
    ClockRoutine routine(f.context, f.power);
    routine.setClockText(QStringLiteral("двадцать знаков тут!"));
    f.fields.setNumber(key::LetterGapPx, 0);
    routine.requestRedraw();
    routine.run();
    const int noGapPx = routine.face().windowSize.width();
    f.fields.setNumber(key::LetterGapPx, 1'000'000'000);
    routine.requestRedraw();
    routine.run();
    const int characters = int(routine.labelCaption().size());
    // A gap counts for at most 1000 px per character and the window for at most 32767 px in all.
    // With 26 characters the gaps add up to 26000 px on top of the gapless width, and the smaller
    // of that sum and the limit applies.
    EXPECT_EQ(routine.face().windowSize.width(), std::min(noGapPx + 1000 * characters, 32767));
    EXPECT_EQ(routine.face().image.size(), routine.face().windowSize);
}

TEST(ClockRoutine, OutlineIsDrawnOnlyWithAPenWidthOfOneOrMore)
{
    test::PanelFixture f;
    f.fields.setText(key::OutlineColour, QStringLiteral("16711680")); // pure blue
    ClockRoutine routine(f.context, f.power);
    routine.setClockText(QStringLiteral("ЧАСЫ"));
    // The number holds blue in its high byte: 16711680 is 255 times 65536, so red and green are 0.
    const QColor outline = colourFromBgr(16711680);
    const QColor background = f.fields.colour(key::BackgroundColour);

    f.fields.setNumber(key::OutlineWidthPx, 0);
    routine.requestRedraw();
    routine.run();
    // A width of 0 must leave no outline pixel at all; the background count after it shows that a
    // face was really drawn.
    EXPECT_EQ(pixelsOf(routine.face().image, outline), 0);
    EXPECT_GT(pixelsOf(routine.face().image, background), 0);

    f.fields.setNumber(key::OutlineWidthPx, 5);
    routine.requestRedraw();
    routine.run();
    EXPECT_GT(pixelsOf(routine.face().image, outline), 100);
}

TEST(ClockRoutine, ANonNumericFontSizeIsReportedEverySecondUntilCorrected)
{
    test::PanelFixture f;
    ClockRoutine routine(f.context, f.power);
    f.fields.setText(key::ClockFontSizePt, QStringLiteral("2x"));
    routine.requestRedraw();
    f.clock.advance(2000);
    ASSERT_EQ(f.notifier.errors.size(), 2u);
    EXPECT_EQ(f.notifier.errors[0], QStringLiteral("'2x' is not a valid integer value"));
    // The counter stands at 59 and not 0 after two failed runs, so the redraw is still due. Each
    // run tries again and reports again, and the first run after the correction draws and resets
    // it.
    EXPECT_EQ(routine.refreshCounter(), 59);
    EXPECT_TRUE(routine.face().image.isNull());

    f.fields.setText(key::ClockFontSizePt, QStringLiteral("20"));
    f.clock.advance(1000);
    EXPECT_EQ(f.notifier.errors.size(), 2u);
    EXPECT_EQ(routine.refreshCounter(), 0);
    EXPECT_EQ(routine.clockFont().pointSize(), 20);
}

TEST(ClockRoutine, ClockFontFieldsFollowTheStringFontMinusTheReduction)
{
    test::PanelFixture f;
    ClockRoutine routine(f.context, f.power);
    EXPECT_EQ(routine.clockFont().family(), QStringLiteral("Verdana"));
    // The constructor already derives the size from the default fields: 32 pt less a reduction of
    // 4.
    EXPECT_EQ(routine.clockFont().pointSize(), 28);

    f.fields.setText(key::ClockFontReductionPt, QStringLiteral("10"));
    routine.recomputeClockFontSize();
    // 32 less 10 is 22, written back to the field as well as applied to the font.
    EXPECT_EQ(f.fields.text(key::ClockFontSizePt), QStringLiteral("22"));
    EXPECT_EQ(routine.clockFont().pointSize(), 22);

    // Typing leaves the field empty for a moment: the conversion error, nothing changes.
    f.fields.setText(key::ClockFontReductionPt, QString());
    routine.recomputeClockFontSize();
    ASSERT_EQ(f.notifier.errors.size(), 1u);
    EXPECT_EQ(f.notifier.errors[0], QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(f.fields.text(key::ClockFontSizePt), QStringLiteral("22"));

    f.fields.setText(key::ClockFontReductionPt, QStringLiteral("4"));
    f.fields.setText(key::FontSizePt, QStringLiteral("40"));
    f.fields.setText(key::FontStyle, QStringLiteral("1"));
    // The new string font is taken up whole: 40 less 4 gives 36 pt, and style 1 makes the clock
    // font bold too.
    routine.fontChosen();
    EXPECT_EQ(f.fields.text(key::ClockFontSizePt), QStringLiteral("36"));
    EXPECT_EQ(routine.clockFont().pointSize(), 36);
    EXPECT_TRUE(routine.clockFont().bold());
}

TEST(ClockRoutine, TheDailyPowerOffRunsOnTimer1AndSurvivesASkippedSecond)
{
    test::PanelFixture f("01.03.2024 02:44:58");
    f.fields.setOn(key::PowerOffOn, true);
    ClockRoutine routine(f.context, f.power);
    f.clock.advance(1000); // 02:44:59
    // The UI thread was busy: the next run comes two seconds later, at 02:45:01.
    f.clock.jumpWall(1000);
    f.clock.advance(1000);
    EXPECT_EQ(f.fields.text(key::CurrentTime), QStringLiteral("02:45:01"));
    EXPECT_EQ(f.power.powerOffs, 1);
    // Two more minutes of runs must not repeat the power-off.
    f.clock.advance(120 * 1000);
    EXPECT_EQ(f.power.powerOffs, 1);
}
