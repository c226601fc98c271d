// The one fetch step every source shares.
#pragma once

#include <string_view>

#include "net/fetch.h"
#include "text/text.h"

namespace corvane {

// Fetches `address` as GBK text and lets `parse(page, result)` fill a default `Result`. When the
// fetch fails, `parse` is not called and the result carries only the reason in its `error`.
template <typename Result, typename Parse>
Result FetchAndParse(std::string_view address, const FetchOptions& options, Parse parse) {
  Result result;
  FetchError error = FetchError::kNone;
  const Text page = FetchPage(address, options, &error);
  if (error != FetchError::kNone) {
    result.error = error;
    return result;
  }
  parse(std::string_view(page), result);
  return result;
}

}  // namespace corvane
