#pragma once

// The titles of the desktop's top-level windows, read from the X server.

#include <QString>
#include <QStringList>

namespace kadrel {

// Every top-level window with a non-empty title, front to back, each title cut
// to maxLength characters. A window manager's frame stands for the titled
// window it holds. The toolkit's own hidden windows of this program (its
// application window, selection owner and the like) are left out; its shown
// windows are listed as any other. Empty off X11.
QStringList topLevelWindowTitles(int maxLength);

} // namespace kadrel
