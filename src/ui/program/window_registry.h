// The registry of the program's windows: one row per window with its id, its key on the command
// line, its unit table, its factory and the navigation button that opens it, and the opener of
// the price-history window. The window set, the help texts, the navigation strip and the tests all
// read it, so adding a window is one id and one row here, one unit table and one window class that
// finds its units in the table it is given.
#pragma once

#include <string>
#include <string_view>

#include "ui/framework/window_id.h"

namespace corvane {

// The registry the program's window set is made with.
const WindowRegistry& ProgramWindows();

// Every window, in the order of WindowId.
std::span<const WindowEntry> AllWindows();
const WindowEntry& EntryOf(WindowId id);
// The unit table of window `id`.
const WindowPlan& PlanOf(WindowId id);
// The window whose key is `key`; false when there is none.
bool WindowIdFromKey(std::string_view key, WindowId* id);
// The keys of every window, for help and error texts: "welcome, taobao, coupon1, ...".
std::string WindowKeys();

}  // namespace corvane
