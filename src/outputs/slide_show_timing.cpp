#include "slide_show_timing.h"

#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "media_slots.h"
#include "slide_show_texts.h"

#include <algorithm>
#include <cmath>

namespace kadrel {

QString slideShowFile(const Fields &fields, Notifier &notifier, const QString &argument)
{
    if (argument.size() >= 3)
        return argument;
    int slot = 0;
    try {
        slot = parseInteger(argument);
    } catch (const Error &) {
        notifier.message(text::SlideShowBadSlot + argument);
    }
    if (slot < 0 || slot > 9)
        return argument;
    const QString path = mediaSlotPath(fields, QString::number(slot));
    return path.isEmpty() ? argument : path;
}

qint64 totalAdvanceSeconds(std::span<const double> slideSeconds)
{
    // A slide's time beyond a day is taken as a day: a broken file must not
    // overflow the total or arm a timer for ever.
    constexpr double maxSlideSeconds = 24 * 60 * 60;
    double total = 0;
    for (const double seconds : slideSeconds) {
        const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, maxSlideSeconds) : 0.0;
        total = std::nearbyint(total + bounded); // the default rounding mode: halves to even
    }
    return static_cast<qint64>(total);
}

QString slideShowCaption(qint64 totalSeconds, qsizetype slides)
{
    const qint64 minutes = totalSeconds / 60;
    return QStringLiteral("%1 с или %2мин.%3 сек. для %4 слайдов")
        .arg(totalSeconds)
        .arg(minutes)
        .arg(totalSeconds - 60 * minutes)
        .arg(slides);
}

} // namespace kadrel
