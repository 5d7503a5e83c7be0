#pragma once

#include "settings/component.h"

#include <span>

namespace kadrel {

// Every component of the main window TForm1, in creation order.
std::span<const Component> componentTable();

} // namespace kadrel
