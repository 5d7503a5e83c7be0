#pragma once

#include <QString>

namespace kadrel::bench {

// The longest line the benchmarks prepare: 500 characters of a mixed
// Russian and English announcement with a stop marker.
inline QString longestLine()
{
    const QString words = QStringLiteral("Скидки до 30% на всю обувь ] Up to 30% off all shoes, новая коллекция! ");
    QString text;
    while (text.size() < 500)
        text += words;
    return text.left(500);
}

} // namespace kadrel::bench
