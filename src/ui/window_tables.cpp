/*
 * Maps a window id to its static unit table, and a table's key back to its id. Any id without its
 * own case, kWelcome included, gets the welcome table.
 */
#include "ui/window_tables.h"

namespace corvane {

const WindowPlan& PlanOf(WindowId id) {
  switch (id) {
    case WindowId::kTaobao:
      return TaobaoWindowPlan();
    case WindowId::kCoupon1:
      return Coupon1WindowPlan();
    case WindowId::kCoupon2:
      return Coupon2WindowPlan();
    case WindowId::kPicks:
      return PicksWindowPlan();
    case WindowId::kWelcome:
      break;
  }
  return WelcomeWindowPlan();
}

bool WindowIdFromKey(std::string_view key, WindowId* id) {
  for (WindowId candidate : {WindowId::kWelcome, WindowId::kTaobao, WindowId::kCoupon1,
                             WindowId::kCoupon2, WindowId::kPicks}) {
    // Tries the five ids in order and stops at the first whose table key matches; with no match
    // `*id` is left as it was.
    if (PlanOf(candidate).key == key) {
      *id = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace corvane
