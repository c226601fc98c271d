// Work a user would start, for the tests and measures of the program's end.
#pragma once

#include "ui/program/window_registry.h"

namespace corvane {

class WindowSet;

// Opens window `id` beside the others, clicks its search button, and once the page shows asks
// for every row's coupon (its price menu's 查询全部商品优惠券), as a user would. A window without
// a search is only opened.
void Exercise(WindowSet& windows, WindowId id);

}  // namespace corvane
