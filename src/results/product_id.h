// The id of the product a record is about, read from its product (original) address, so that the
// records different sources give for one product can be told to be the same product.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace corvane {

// Longest id accepted: product ids are a dozen digits; a longer run is no id.
inline constexpr std::size_t kMaxProductIdDigits = 20;

// The product id of `address`: the value of its first "id" query parameter
// ("https://item.taobao.com/item.htm?spm=x&id=5823&ns=1" gives "5823"), or, when the query has
// none, the digits of a path that ends "/id/DIGITS.html" (the coupon site's item pages,
// "/item/index/id/5823.html"). The id is 1 to kMaxProductIdDigits ASCII digits. Returns the empty
// text when the address has no such id (an empty or non-digit "id" value included).
Text ProductIdOf(std::string_view address);

}  // namespace corvane
