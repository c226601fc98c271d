/*
 * Reduces an address to its origin, parsed by libcurl's URL interface: scheme and host
 * lower-cased, and the port with the scheme's default filled in. SameOrigin compares two such
 * origins, and OriginKey writes one out as text. Transfer::Aim uses SameOrigin to send the cookie
 * only to its own origin, including after redirects.
 */
#include "net/request_origin.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

namespace corvane {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One part of a parsed address; nullopt when it is missing.
std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string text(value);
  curl_free(value);
  return text;
}

std::optional<Origin> OriginOf(std::string_view address) {
  // The unique_ptr runs curl_url_cleanup on every return path.
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return std::nullopt;
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = Part(url.get(), CURLUPART_SCHEME);
  auto host = Part(url.get(), CURLUPART_HOST);
  auto port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  // An address without a host has no origin.
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  return Origin{Lower(*scheme), Lower(*host), *port};
}

}  // namespace

bool SameOrigin(std::string_view a, std::string_view b) {
  const std::optional<Origin> first = OriginOf(a);
  // Two unreadable addresses never count as the same, because the first must parse.
  return first && first == OriginOf(b);
}

std::string OriginKey(std::string_view address) {
  const std::optional<Origin> origin = OriginOf(address);
  if (!origin) return {};
  return origin->scheme + "://" + origin->host + ":" + origin->port;
}

}  // namespace corvane
