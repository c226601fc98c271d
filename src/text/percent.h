// Percent-encoding of query values.
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// Letters and digits stay; every other byte becomes '%' and two upper-case hex digits.
// The empty text gives the empty text.
Text PercentEncode(std::string_view bytes);

}  // namespace corvane
