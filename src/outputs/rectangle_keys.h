#pragma once

namespace kadrel {

// The settings that hold an output's rectangle on the desktop. A key left
// null is not part of the stored rectangle.
struct RectangleKeys {
    const char *top = nullptr;
    const char *left = nullptr;
    const char *width = nullptr;
    const char *height = nullptr;
};

} // namespace kadrel
