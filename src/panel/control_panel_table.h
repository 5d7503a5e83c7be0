#pragma once

#include "settings/component.h"

#include <span>

namespace kadrel {

// Every component of the control panel TForm7 that "panel_lang.cfg" has a
// line for, in creation order (a group box before the controls inside it).
// The file is written and read last component first, so the order of this
// table fixes the file's 39 lines.
std::span<const Component> controlPanelTable();

} // namespace kadrel
