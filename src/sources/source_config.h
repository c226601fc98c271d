// Where the sources send their requests and how.
#pragma once

#include <cstddef>
#include <string>

#include "net/fetch.h"

namespace corvane {

// Limits of file downloads (the update archive, the video tutorial), which are larger and may
// take much longer than pages.
struct DownloadLimits {
  std::size_t max_bytes = 256u << 20;
  long stall_seconds = 60;  // no data for this long ends a download; there is no total timeout
};

// Whether and where the records of searches are kept as price history.
struct HistoryOptions {
  bool enabled = true;
  std::string path;  // the history file; empty: the default one in the user's data folder
};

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
  DownloadLimits download;
  HistoryOptions history;
};

// The options for every request made with `config`: its fetch options with the cookie bound to
// the product search's scheme and host (taobao_base), the one place the cookie belongs.
inline FetchOptions RequestOptions(const SourceConfig& config) {
  FetchOptions options = config.fetch;
  options.cookie_origin = config.taobao_base;
  return options;
}

// RequestOptions for a file download: the download limits in place of the page limits.
inline FetchOptions DownloadOptions(const SourceConfig& config) {
  FetchOptions options = RequestOptions(config);
  options.max_body_bytes = config.download.max_bytes;
  options.stall_timeout_s = config.download.stall_seconds;
  return options;
}

}  // namespace corvane
