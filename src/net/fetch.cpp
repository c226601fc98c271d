#include "net/fetch.h"

#include <curl/curl.h>

#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "net/page_charset.h"
#include "net/transfer.h"

namespace corvane {

FetchResult FetchRaw(std::string_view address, const FetchOptions& options) {
  try {
    Transfer transfer(address, options);
    if (std::optional<FetchResult> failed = transfer.Begin()) return std::move(*failed);
    for (;;) {
      if (std::optional<FetchResult> done = transfer.Continue(curl_easy_perform(transfer.handle())))
        return std::move(*done);
      std::this_thread::sleep_for(transfer.Pause());  // a refusal's wait; nobody can cancel it here
    }
  } catch (const std::bad_alloc&) {
    return FailedFetch(FetchError::kOther, "out of memory");
  }
}

std::string FetchPage(std::string_view address, const FetchOptions& options, FetchError* why,
                      long* status) {
  const FetchResult result = FetchRaw(address, options);
  if (why != nullptr) *why = result.error;
  if (status != nullptr) *status = result.status;
  if (result.error != FetchError::kNone) return {};
  return DecodePage(result.content_type, result.body);
}

std::string FetchBytes(std::string_view address, const FetchOptions& options, FetchError* why) {
  FetchResult result = FetchRaw(address, options);
  if (why != nullptr) *why = result.error;
  // A transfer that broke off keeps what had arrived; every other failure gives nothing.
  if (result.error != FetchError::kNone && result.error != FetchError::kBroken) return {};
  return std::move(result.body);
}

}  // namespace corvane
