#pragma once

#include <QObject>

namespace kadrel {

class Fields;
class StringBlock;

// Keeps the three counts beside "Количество строк в блоке" (SCEdit12 text
// lines, SCEdit14 index lines, SCEdit15 tariff lines) equal to the block's.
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
