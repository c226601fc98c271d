// The unit tables of the five windows (each defined in the file of its window's units).
#pragma once

#include "ui/unit_plan.h"

namespace corvane {

const WindowPlan& WelcomeWindowPlan();
const WindowPlan& TaobaoWindowPlan();
const WindowPlan& Coupon1WindowPlan();
const WindowPlan& Coupon2WindowPlan();
const WindowPlan& PicksWindowPlan();

}  // namespace corvane
