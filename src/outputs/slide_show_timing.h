#pragma once

// What a slide-show start works out before the show runs: the file it names
// and the total of the slides' advance times with its caption.

#include <QString>

#include <span>

namespace kadrel {

class Fields;
class Notifier;

// The file of a start argument: an argument shorter than 3 characters is a
// slot number (a text that is no number is told to the operator and taken as
// 0); a number 0..9 whose media slot is not empty gives the slot's path.
// Anything else is the file name itself.
QString slideShowFile(const Fields &fields, Notifier &notifier, const QString &argument);

// Whole seconds: each slide's time is added and the sum rounded to the
// nearest integer, halves to even, before the next is added (2.5 + 2.5 = 4).
qint64 totalAdvanceSeconds(std::span<const double> slideSeconds);

// "95 с или 1мин.35 сек. для 12 слайдов"
QString slideShowCaption(qint64 totalSeconds, qsizetype slides);

} // namespace kadrel
