// What the window set knows of the program's windows: their ids and the row that says how each is
// made. The rows themselves are the program's (src/ui/program/window_registry.*), handed to the
// window set when it is made.
#pragma once

#include <span>
#include <string_view>

#include "ui/framework/unit_plan.h"

class QWidget;

namespace corvane {

struct AppContext;
struct ProductRecord;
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

// The program's windows: those the window set opens once each, in the order of WindowId, and
// the price-history window, of which one opens per product asked about.
struct WindowRegistry {
  std::span<const WindowEntry> windows;
  // Opens the price history of `record` beside `asker`, its top below `clear_top` (screen
  // coordinates) where the screen has room.
  void (*show_price_history)(AppContext& context, const ProductRecord& record, const QWidget* asker,
                             int clear_top);
};

}  // namespace corvane
