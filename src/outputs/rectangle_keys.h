#pragma once

#include "settings/typed_key.h"

namespace kadrel {

// The settings that hold an output's rectangle on the desktop. A key left
// null is not part of the stored rectangle.
struct RectangleKeys {
    WholeNumberKey top;
    WholeNumberKey left;
    WholeNumberKey width;
    WholeNumberKey height;
};

} // namespace kadrel
