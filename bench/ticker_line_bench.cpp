// Time to prepare the longest line of the running string: 500 characters
// rendered once into the strip image, with and without the outline, alone
// and as the engine's whole line preparation. Prints figures; asserts nothing.

#include "longest_line.h"
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "ticker/display_protocol.h"
#include "ticker/line_renderer.h"
#include "ticker/string_block.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_font.h"
#include "ticker/ticker_view.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kadrel;

namespace {

// Stands in for the window so that the engine can run without one: each call does nothing, and the
// width is a fixed 1920 px. Time spent on drawing or moving windows therefore stays out of the
// engine's figure.
class NullView : public TickerView {
public:
    void PlaceTicker() override {}
    int tickerWidthPx() const override { return 1920; }
    void setTickerHeight(int) override {}
    void moveAboveScreen() override {}
    void returnToRows(ClockWindow) override {}
    void selectIcon(int) override {}
    void colourIconLikeTicker() override {}
    void showClockWindow() override {}
    void requestClockRedraw() override {}
    void showPanel() override {}
    void bringToFront() override {}
};

// Calls run once untimed, then times each of the further runs by itself. The median is the element
// at size / 2 of the sorted times: with 20 runs that is index 10, the upper of the two middle
// values. runs must be at least 1, since front() and back() need an element.
void report(const char *what, const std::function<void()> &run, int runs = 20)
{
    run(); // warm the font caches
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%d runs)\n", what, ms.front(), ms[ms.size() / 2],
                ms.back(), runs);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, whose constructor picks the platform plugin. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    Fields fields(componentTable());
    const QString text = bench::longestLine();
    LineStyle style;
    style.font = tickerfont::baseFont(fields);
    // ticker_line_bench [POINTS]: the font size, the settings' default otherwise.
    if (argc > 1)
        style.font.setPointSize(QString::fromLocal8Bit(argv[1]).toInt());
    style.colour = QColor(255, 255, 0);
    style.background = QColor(0, 0, 128);
    style.outlineColour = QColor(0, 0, 0);
    style.letterGapPx = fields.number(key::LetterGapPx);

    const RenderedLine sample = LineRenderer::render(text, style);
    std::printf("line: %lld characters, %lld x %d px, font %s %d pt\n", (long long)text.size(),
                (long long)sample.widthPx, sample.heightPx, qPrintable(style.font.family()), style.font.pointSize());

    // The lambdas hold style by reference, so each report renders with the outline width assigned
    // just before it.
    report("render, no outline", [&] { LineRenderer::render(text, style); });
    style.outlineWidthPx = 5;
    report("render, outline 5", [&] { LineRenderer::render(text, style); });
    style.outlineWidthPx = 10;
    report("render, outline 10", [&] { LineRenderer::render(text, style); });

    SimulatedClock clock(QDateTime::currentDateTime());
    RecordingNotifier notifier;
    Context context{clock, notifier, fields, QString()};
    StringBlock block;
    // Three parallel lists with one entry each: text, index and tariff. The text gets a digit in
    // front of the measured line.
    block.replace({{QStringLiteral("1") + text}, {QStringLiteral("1")}, {QStringLiteral("0")}});
    DisplayProtocol protocol(context);
    NullView view;
    TickerEngine engine(context, block, protocol, view);
    // The engine is given no LineStyle, so its outline width goes in through the fields, before
    // the untimed first run.
    fields.setNumber(key::OutlineWidthPx, 5);
    // Stopping first makes each run a fresh start. The event loop is not entered here, so the
    // figure covers what the two calls do before they return.
    report("engine line preparation, outline 5", [&] {
        engine.StopTicker();
        engine.StartTicker();
    });
    return 0;
}
