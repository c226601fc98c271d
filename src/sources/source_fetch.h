// The one fetch step every source shares.
#pragma once

#include <string_view>

#include "net/fetch.h"
#include "text/text.h"

namespace corvane {

// Fetches `address` as GBK text and lets `parse(page, result)` fill a default `Result`; the body
// of an error answer is parsed like any other. When the fetch fails, `parse` is not called and
// the result carries the reason in its `error`. Either way `http_status` is the answer's status,
// so an error answer can be told from an empty result.
template <typename Result, typename Parse>
Result FetchAndParse(std::string_view address, const FetchOptions& options, Parse parse) {
  Result result;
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
