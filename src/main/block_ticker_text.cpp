/*
 * Hands the string block's texts, indexes and tariffs over as one TickerLines and replaces all
 * three together.
 */
#include "block_ticker_text.h"

#include "ticker/string_block.h"

namespace kadrel {

TickerLines BlockTickerText::lines() const
{
    const StringBlockContent &content = m_block.content();
    return {content.texts, content.indexes, content.tariffs};
}

void BlockTickerText::replaceLines(const TickerLines &lines)
{
    m_block.replace({lines.texts, lines.indexes, lines.tariffs});
}

} // namespace kadrel
