#pragma once

// Tariffs: the display mode paid for per announcement. Besides the base mode
// (0) there are four effects, alone (1..4) or in five fixed pairs (5..9).
// Any other number behaves as 0.

#include <QString>

class QObject;

namespace kadrel {

class Fields;
class Notifier;

struct TariffEffects {
    bool stop = false;     // halt once at the stop marker
    bool colour = false;   // temporary font colour
    bool slowDown = false; // temporary pause
    bool font = false;     // temporary font name and size
};

namespace tariff {

TariffEffects effectsOf(int number);

// Every character that is not a digit becomes "0" ("2 " -> "20", "a1" -> "01").
QString corrected(const QString &line);

// The number a corrected line spells; empty, or too large for a signed
// 32-bit integer, gives 0.
int numberOf(const QString &correctedLine);

// The captions of the settings page list "Перечень тарифов:", by number.
QString caption(int number);

// From now on, every change of the stop point key::StopPointPx to beyond the
// ticker window's width key::TickerWidthPx tells the operator so (the value stays).
// Wired once the settings have been read, so reading them says nothing.
void watchStopPoint(Fields &fields, Notifier &notifier, QObject *context);

} // namespace tariff

} // namespace kadrel
