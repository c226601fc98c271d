#include "ui/window_tables.h"

namespace corvane {

const WindowSpec& SpecOf(WindowId id) {
  switch (id) {
    case WindowId::kTaobao:
      return TaobaoWindowSpec();
    case WindowId::kCoupon1:
      return Coupon1WindowSpec();
    case WindowId::kCoupon2:
      return Coupon2WindowSpec();
    case WindowId::kPicks:
      return PicksWindowSpec();
    case WindowId::kWelcome:
      break;
  }
  return WelcomeWindowSpec();
}

bool WindowIdFromKey(std::string_view key, WindowId* id) {
  for (WindowId candidate : {WindowId::kWelcome, WindowId::kTaobao, WindowId::kCoupon1,
                             WindowId::kCoupon2, WindowId::kPicks}) {
    if (SpecOf(candidate).key == key) {
      *id = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace corvane
