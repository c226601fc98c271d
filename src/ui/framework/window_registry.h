// The registry of the program's windows: one row per window with its id, its key on the command
// line, its unit table, its factory and the navigation button that opens it. The window set, the
// help texts, the navigation strip and the tests all read it, so adding a window is one id and
// one row here, one unit table and one window class that finds its units in the table it is given.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

class UnitWindow;
class WindowSet;

enum class WindowId { kWelcome, kTaobao, kCoupon1, kCoupon2, kPicks, kSettings };

struct WindowEntry {
  WindowId id;
  std::string_view key;  // the window's name on the command line: "welcome", "taobao", ...
  const WindowPlan& (*plan)();
  // Makes window `id` from `plan` (its own table, or a variant in tests), hidden. Throws
  // std::logic_error on a table it cannot make, or one that lacks a unit the window's class uses
  // or makes it of another kind.
  UnitWindow* (*make)(WindowId id, const WindowPlan& plan, WindowSet& windows);
  // The navigation strip's button that opens the window; empty when none does.
  std::string_view strip_button = {};
};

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
