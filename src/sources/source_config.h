// Where the sources send their requests and how.
#pragma once

#include <string>

#include "net/fetch.h"

namespace corvane {

// The character set whose bytes a keyword is percent-encoded in.
enum class KeywordCharset { kUtf8, kGbk };

struct SourceConfig {
  // Scheme and host of the product search, no trailing slash.
  std::string taobao_base = "https://s.taobao.com";
  // The coupon web site's root: scheme and host, no path, no trailing slash. Empty: not configured.
  std::string coupon_root;
  // The update server: scheme and host (http://host), no trailing slash. Empty: not configured.
  std::string update_base;
  KeywordCharset taobao_charset = KeywordCharset::kUtf8;
  KeywordCharset coupon_charset = KeywordCharset::kUtf8;
  FetchOptions fetch;
};

}  // namespace corvane
