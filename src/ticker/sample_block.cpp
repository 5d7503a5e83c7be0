/*
 * Builds the starting block from a constant table whose rows each hold a text, an index and a
 * tariff. The rows are split into three parallel lists in table order, so line i of each list
 * comes from row i.
 */
#include "sample_block.h"

namespace kadrel {

StringBlockContent sampleBlock()
{
    StringBlockContent block;
    // The first character of text selects the icon: "7Бесплатная" shows icon 7, while the leading
    // space of the last row hides it.
    struct Line {
        const char *text;
        const char *index;
        const char *tariff;
    };
    // Tariffs: 1, 5, 6 halt once at the "]" marker; 2 temporary colour,
    // 3 slow-down, 4 temporary font, 7..9 the pairs.
    static const Line lines[] = {
        {"0Добро пожаловать! Welcome!", "1", "0"},
        {"1Скидки до 30% на всю обувь ] Up to 30% off all shoes", "2", "1"},
        {"2Новая коллекция весна-лето. New spring collection", "3", "2"},
        {"3Внимание: мы работаем до 22:00. We are open until 10 pm", "4", "3"},
        {"4Кафе на втором этаже. Coffee on the second floor", "5", "4"},
        {"5Акция дня ] Deal of the day", "6", "5"},
        {"6Подарочные карты ] Gift cards", "7", "6"},
        {"7Бесплатная доставка. Free delivery", "8", "7"},
        {"8Программа лояльности. Loyalty club", "9", "8"},
        {"9Спасибо за покупку! Thank you for shopping!", "10", "9"},
        {" Строка без иконки. A line without an icon", "11", "0"},
    };
    // One append to each list per row keeps the lists equally long.
    for (const Line &line : lines) {
        block.texts.append(QString::fromUtf8(line.text));
        block.indexes.append(QString::fromUtf8(line.index));
        block.tariffs.append(QString::fromUtf8(line.tariff));
    }
    return block;
}

} // namespace kadrel
