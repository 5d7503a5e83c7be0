/*
 * Writes the lengths of the block's three lists to their fields, once on construction and again on
 * each changed() signal, so the figures are right before the first edit too.
 */
#include "string_block_counts.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "string_block.h"

namespace kadrel {

StringBlockCounts::StringBlockCounts(StringBlock &block, Fields &fields, QObject *parent)
    : QObject(parent), m_block(block), m_fields(fields)
{
    connect(&m_block, &StringBlock::changed, this, &StringBlockCounts::show);
    show();
}

void StringBlockCounts::show()
{
    m_fields.setText(key::TextLineCount, QString::number(m_block.texts().size()));
    m_fields.setText(key::IndexLineCount, QString::number(m_block.indexes().size()));
    m_fields.setText(key::TariffLineCount, QString::number(m_block.tariffs().size()));
}

} // namespace kadrel
