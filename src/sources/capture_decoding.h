// Decoding the JSON escapes of a value captured from a product search page.
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// The capture (UTF-8), which is the inside of a JSON string, with its escapes decoded as JSON
// decodes them: "\\", "\"", "\/", "\b", "\f", "\n", "\r", "\t", and "\uXXXX" (a surrogate pair
// of them is one character). Nothing else changes: a percent sign, "{$}" or a right single
// quotation mark stays as it is. A character GBK lacks becomes '?'; a backslash that starts no
// escape stays as it is, with what follows it.
Text DecodeJsonCapture(std::string_view capture);

}  // namespace corvane
