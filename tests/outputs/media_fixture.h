#pragma once

// Test media made by ffmpeg in a temporary folder, what the screen shows,
// and waiting on the event loop for a condition.

#include <QColor>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace kadrel::test {

// Writes a clip of a solid colour (ffmpeg's lavfi "color" source) with a
// tone; the name may hold spaces, Cyrillic letters or a leading dash.
QString makeColourClip(const QTemporaryDir &dir, const QString &name, const QString &colour, int seconds);

// Writes a DVD folder (VIDEO_TS with its IFO files) of a short clip of a
// solid colour: ffmpeg's DVD MPEG-2, authored by dvdauthor. Returns the folder.
QString makeDvdFolder(const QTemporaryDir &dir, const QString &name, const QString &colour);

// What the X server shows: the distinct colours in an area of the screen
// (sampled every 8 pixels, low bits dropped), and whether a point shows a
// colour (within a small tolerance).
int coloursOnScreen(const QRect &area);
bool screenShows(QPoint point, const QColor &colour);

// Writes a flat Impress presentation (.fodp) with one slide per entry: its
// background colour ("#ff0000") and its advance time in seconds (0: by click).
struct TestSlide {
    QString colour;
    double seconds = 0;
};
QString writeSlideShow(const QTemporaryDir &dir, const QString &name, const std::vector<TestSlide> &slides);

// Runs the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000);

} // namespace kadrel::test
