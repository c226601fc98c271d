/*
 * Drives one Transfer on the calling thread with libcurl's blocking easy interface, sleeping
 * between performs when the transfer asks for a pause.
 */
#include "net/fetch.h"

#include <curl/curl.h>

#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "net/transfer.h"

namespace corvane {

FetchResult FetchRaw(std::string_view address, const FetchOptions& options) {
  try {
    Transfer transfer(address, options);
    if (std::optional<FetchResult> failed = transfer.Begin()) return std::move(*failed);
    for (;;) {
      // Continue turns each perform's code into a finished result, or into nullopt, which means
      // sleep for Pause and perform again.
      if (std::optional<FetchResult> done = transfer.Continue(curl_easy_perform(transfer.handle())))
        return std::move(*done);
      std::this_thread::sleep_for(transfer.Pause());  // a refusal's wait; nobody can cancel it here
    }
  } catch (const std::bad_alloc&) {
    return FailedFetch(FetchError::kOther, "out of memory");
  }
}

}  // namespace corvane
