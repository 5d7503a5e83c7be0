#pragma once

#include "admin_access_pages.h"

namespace kadrel {

class MainWindow;

// The main window's page sets for administrator access.
class AdminAccessWindow : public AdminAccessPages {
public:
    explicit AdminAccessWindow(MainWindow &mainWindow) : m_mainWindow(mainWindow) {}
    void setPageSetVisible(const QString &pageSet, bool visible) override;

private:
    MainWindow &m_mainWindow;
};

} // namespace kadrel
