#pragma once

// The running string's three line lists as the network exchange sees them:
// the RSS import edits them, the FTP upload publishes the text lines. The
// program wires the ticker's string block behind this interface.

#include <QStringList>

namespace kadrel {

struct TickerLines {
    QStringList texts;   // key::TextList: icon selector + text
    QStringList indexes; // key::IndexList
    QStringList tariffs; // key::TariffList
};

class TickerText {
public:
    virtual ~TickerText() = default;
    virtual TickerLines lines() const = 0;
    // One step: the ticker sees either the old lines or the new ones.
    virtual void replaceLines(const TickerLines &lines) = 0;
};

} // namespace kadrel
