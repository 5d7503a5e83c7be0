#pragma once

// The ticker's string block behind the network exchange's TickerText.

#include "net/ticker_text.h"

namespace kadrel {

class StringBlock;

class BlockTickerText : public TickerText {
public:
    explicit BlockTickerText(StringBlock &block) : m_block(block) {}
    TickerLines lines() const override;
    void replaceLines(const TickerLines &lines) override;

private:
    StringBlock &m_block;
};

} // namespace kadrel
