#pragma once

namespace kadrel {

// Whether windows with an alpha channel are composited over what lies below
// them: on X11 a compositing manager must own the _NET_WM_CM_S<screen>
// selection; other platforms (offscreen, Wayland) always composite.
bool compositingAvailable();

} // namespace kadrel
