// The unit tables of the five windows (each defined in the file of its window's units).
#pragma once

#include "ui/unit_spec.h"

namespace corvane {

const WindowSpec& WelcomeWindowSpec();
const WindowSpec& TaobaoWindowSpec();
const WindowSpec& Coupon1WindowSpec();
const WindowSpec& Coupon2WindowSpec();
const WindowSpec& PicksWindowSpec();

}  // namespace corvane
