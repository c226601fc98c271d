// Completing the addresses that pages give without a scheme or host, and keeping out of the
// records every address a row command must not hand to the browser.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace corvane {

// The longest address a record keeps. Real product and coupon links stay far below it; a longer
// capture is a broken or hostile page, not a link to follow.
inline constexpr std::size_t kMaxAddressLength = 8192;

// The completed address: "https:" in front of an address that begins with "//", `root` in front
// of one that begins with a single "/", any other address as it is. Returns the empty text when
// the result is not an http or https address (scheme in any case) of at most kMaxAddressLength
// bytes: "javascript:", "file:", "data:" and relative addresses, and the empty text, give "".
Text CompleteAddress(std::string_view address, std::string_view root);

}  // namespace corvane
