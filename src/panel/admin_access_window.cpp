/*
 * Hands a page set's visibility to its widget; an unknown name is passed over.
 */
#include "admin_access_window.h"

#include "app/main_window.h"

namespace kadrel {

void AdminAccessWindow::setPageSetVisible(const QString &pageSet, bool visible)
{
    if (QWidget *pages = m_mainWindow.component(pageSet))
        pages->setVisible(visible);
}

} // namespace kadrel
