// How a source writes a keyword into its request address.
#pragma once

#include <string_view>

#include "sources/source_config.h"
#include "text/text.h"

namespace corvane {

// The keyword percent-encoded in the bytes of `charset` (UTF-8: as it is; GBK: converted, a
// character GBK lacks becoming '?'). Letters and digits stay; the empty keyword gives the empty
// text.
Text EncodeKeyword(std::string_view keyword, KeywordCharset charset);

}  // namespace corvane
