// Decoding the JSON escapes of a value captured from a product search page.
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// The capture (GBK) with its escapes ("\u003d", "\"", "\/") decoded. A percent sign already in
// the capture stays a percent sign, so an address's "%2B" reaches the browser unchanged. When the
// capture cannot be decoded (a trailing single backslash, say) it comes back as it is.
Text DecodeJsonCapture(std::string_view capture);

}  // namespace corvane
