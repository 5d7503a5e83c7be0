#pragma once

// Test media made by ffmpeg in a temporary folder, and waiting on the event
// loop for a condition.

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace kadrel::test {

// Writes a clip of a solid colour (ffmpeg's lavfi "color" source) with a
// tone; the name may hold spaces, Cyrillic letters or a leading dash.
QString makeColourClip(const QTemporaryDir &dir, const QString &name, const QString &colour, int seconds);

// Runs the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000);

} // namespace kadrel::test
