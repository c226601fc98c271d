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
  FetchOptions fetch;  // use it through RequestOptions, which binds the cookie to its host
};

// The options for every request made with `config`: its fetch options with the cookie bound to
// the product search's scheme and host (taobao_base), the one place the cookie belongs.
inline FetchOptions RequestOptions(const SourceConfig& config) {
  FetchOptions options = config.fetch;
  options.cookie_origin = config.taobao_base;
  return options;
}

}  // namespace corvane
