// The one fetch step every source shares.
#pragma once

#include <cstddef>
#include <string_view>

#include "net/fetch.h"
#include "text/text.h"

namespace corvane {

// The longest request address a search sends. Web servers commonly refuse request lines over
// 8 KiB with an error page, which would read as a search that found nothing; a keyword that long
// is a mistake the user should hear about.
inline constexpr std::size_t kMaxRequestAddressBytes = 8000;

// Fetches `address` as GBK text and lets `parse(page, result)` fill a default `Result`; the body
// of an error answer is parsed like any other. When the fetch fails, `parse` is not called and
// the result carries the reason in its `error`. Either way `http_status` is the answer's status,
// so an error answer can be told from an empty result. An address over kMaxRequestAddressBytes
// fails with kAddressTooLong before anything is sent.
template <typename Result, typename Parse>
Result FetchAndParse(std::string_view address, const FetchOptions& options, Parse parse) {
  Result result;
  if (address.size() > kMaxRequestAddressBytes) {
    result.error = FetchError::kAddressTooLong;
    return result;
  }
  FetchError error = FetchError::kNone;
  long status = 0;
  const Text page = FetchPage(address, options, &error, &status);
  if (error != FetchError::kNone) {
    result.error = error;
  } else {
    parse(std::string_view(page), result);
  }
  result.http_status = static_cast<int>(status);
  return result;
}

}  // namespace corvane
