#pragma once

#include <QObject>

namespace kadrel {

class Fields;
class StringBlock;

// Keeps the three counts beside "Количество строк в блоке" (key::TextLineCount
// text lines, key::IndexLineCount index lines, key::TariffLineCount tariff
// lines) equal to the block's.
class StringBlockCounts : public QObject {
    Q_OBJECT
public:
    StringBlockCounts(StringBlock &block, Fields &fields, QObject *parent = nullptr);
    void show();

private:
    StringBlock &m_block;
    Fields &m_fields;
};

} // namespace kadrel
