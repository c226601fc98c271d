// How a source writes a keyword into its request address.
#pragma once

#include <string_view>

#include "sources/source_config.h"
#include "text/text.h"

namespace corvane {

// The GBK keyword percent-encoded in the bytes of `charset` (UTF-8: GbkToUtf8 first; GBK: the
// bytes as they are). Letters and digits stay; the empty keyword gives the empty text.
Text EncodeKeyword(std::string_view gbk_keyword, KeywordCharset charset);

}  // namespace corvane
