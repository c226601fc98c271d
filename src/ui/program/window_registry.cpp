/*
 * Holds the program's window table, kWindows, and answers lookups by walking it in order: by id,
 * by command-line key, or as a list of keys. Each row pairs a window id with its key, its unit
 * table and a factory made from Make. Where one exists, the row also names the search-band unit
 * that leads to the window. ProgramWindows wraps the table with ShowPriceHistory, which opens
 * price-history windows that have no row of their own.
 */
#include "ui/program/window_registry.h"

#include <type_traits>

#include "app/history_store.h"
#include "ui/framework/app_context.h"
#include "ui/framework/settings_shortcut.h"
#include "ui/framework/window_set.h"

#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/picks/picks_units.h"
#include "ui/windows/picks/picks_window.h"
#include "ui/windows/price_history/price_history_window.h"
#include "ui/windows/settings/settings_units.h"
#include "ui/windows/settings/settings_window.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"
#include "ui/windows/welcome/welcome_units.h"
#include "ui/windows/welcome/welcome_window.h"

namespace corvane {
namespace {

// The window class W made by its constructor W(const WindowPlan&, WindowSet&), or
// W(WindowId, const WindowPlan&, WindowSet&) for a class that serves more than one window.
template <typename W>
UnitWindow* Make(WindowId id, const WindowPlan& plan, WindowSet& windows) {
  // The choice is made at compile time, so each class is built only with a constructor it has.
  // When both forms exist, the three-argument form is used.
  if constexpr (std::is_constructible_v<W, WindowId, const WindowPlan&, WindowSet&>) {
    return new W(id, plan, windows);
  } else {
    return new W(plan, windows);
  }
}

// WindowKeys lists keys in row order, so this order is what help and error texts show: "welcome,
// taobao, coupon1, coupon2, picks, settings".
constexpr WindowEntry kWindows[] = {
    {WindowId::kWelcome, "welcome", &WelcomeWindowPlan, &Make<WelcomeWindow>},
    {WindowId::kTaobao, "taobao", &TaobaoWindowPlan, &Make<TaobaoWindow>, band_units::kToTaobao},
    {WindowId::kCoupon1, "coupon1", &Coupon1WindowPlan, &Make<CouponWindow>,
     band_units::kToCoupon1},
    {WindowId::kCoupon2, "coupon2", &Coupon2WindowPlan, &Make<CouponWindow>,
     band_units::kToCoupon2},
    {WindowId::kPicks, "picks", &PicksWindowPlan, &Make<PicksWindow>, band_units::kToPicks},
    // Added: reached by Ctrl+, in every window, not from the navigation strip.
    {WindowId::kSettings, "settings", &SettingsWindowPlan, &Make<SettingsWindow>},
};

void ShowPriceHistory(AppContext& context, const ProductRecord& record, const QWidget* asker,
                      int clear_top) {
  // Each call makes a new, separate window. The history file path comes from the current config,
  // and the window gets the shared watch schedule.
  auto* window =
      new PriceHistoryWindow(HistoryPath(context.config.history), record, context.watch_schedule);
  AddSettingsShortcut(window, context.open_settings);
  if (context.demo) MarkDemo(window);
  window->ShowBeside(asker, clear_top);
}

}  // namespace

const WindowRegistry& ProgramWindows() {
  // A function-local static, so the registry is built on first use and then shared.
  static const WindowRegistry registry{kWindows, &ShowPriceHistory};
  return registry;
}

std::span<const WindowEntry> AllWindows() {
  return kWindows;
}

const WindowEntry& EntryOf(WindowId id) {
  for (const WindowEntry& entry : kWindows) {
    if (entry.id == id) return entry;
  }
  return kWindows[0];  // unreachable: every id has its row (the registry test checks)
}

const WindowPlan& PlanOf(WindowId id) {
  return EntryOf(id).plan();
}

bool WindowIdFromKey(std::string_view key, WindowId* id) {
  for (const WindowEntry& entry : kWindows) {
    // Keys are compared exactly, with no case folding, so "Welcome" is not found.
    if (entry.key == key) {
      *id = entry.id;
      return true;
    }
  }
  return false;
}

std::string WindowKeys() {
  std::string keys;
  for (const WindowEntry& entry : kWindows) {
    if (!keys.empty()) keys += ", ";
    keys += entry.key;
  }
  return keys;
}

}  // namespace corvane
