#pragma once

// The main window's page sets, as administrator access closes and opens them.

#include <QString>

namespace kadrel {

class AdminAccessPages {
public:
    virtual ~AdminAccessPages() = default;
    // Hides or shows the page set inside a tab; the tab itself stays.
    virtual void setPageSetVisible(const QString &pageSet, bool visible) = 0;
};

} // namespace kadrel
