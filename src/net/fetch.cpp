#include "net/fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "net/curl_library.h"
#include "net/curl_request.h"
#include "net/network_init.h"
#include "net/page_charset.h"
#include "net/request_address.h"
#include "net/request_origin.h"

namespace corvane {
namespace {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { Curl().easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

FetchResult Failure(FetchError error, std::string_view detail = {}) {
  FetchResult result;
  result.error = error;
  result.message = std::string(DescribeFetchError(error));
  if (!detail.empty()) {
    result.message += ": ";
    result.message += detail;
  }
  return result;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

using Clock = std::chrono::steady_clock;

// What is left of the fetch's total time, at least 1 ms (0 would mean no limit to the library).
long RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return std::max<long>(1, static_cast<long>(left.count()));
}

// The Location of a redirect answer as an absolute address; empty when the answer has none.
std::string RedirectTarget(CURL* handle) {
  const char* location = nullptr;
  if (Curl().easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
      location == nullptr) {
    return {};
  }
  return location;
}

// True when the absolute address `address` (the library gives a redirect's target absolute) is
// http or https, in any letter case.
bool IsHttpAddress(std::string_view address) {
  const auto starts = [&](std::string_view scheme) {
    return address.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

// Points `handle` at `url` for the next request of a fetch, with the cookie when `cookie` is
// set and the time left before `deadline` (none when the fetch has a stall timeout instead).
CURLcode SetRequest(CURL* handle, const std::string& url, const char* cookie,
                    const FetchOptions& options, Clock::time_point deadline) {
  CURLcode rc = Curl().easy_setopt(handle, CURLOPT_URL, url.c_str());
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_COOKIE, cookie);
  if (rc == CURLE_OK && options.stall_timeout_s <= 0) {
    rc = Curl().easy_setopt(handle, CURLOPT_TIMEOUT_MS, RemainingMs(deadline));
  }
  return rc;
}

// The status, content type and body of the answer that `handle` has just received.
FetchResult TakeAnswer(CURL* handle, CURLcode rc, BodySink& sink, const char* error_buffer) {
  const FetchError error = TransferError(rc, sink);
  FetchResult result;
  if (sink.out_of_memory) {
    result = Failure(FetchError::kOther, "out of memory");
  } else if (error != FetchError::kNone) {
    result = Failure(error, error_buffer[0] != '\0' ? error_buffer : Curl().easy_strerror(rc));
  }
  if (result.error != FetchError::kTooLarge) result.body = std::move(sink.body);
  long status = 0;
  if (Curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.status = status;
  }
  const char* content_type = nullptr;
  if (Curl().easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK &&
      content_type != nullptr) {
    result.content_type = content_type;
  }
  return result;
}

}  // namespace

FetchResult FetchRaw(std::string_view address, const FetchOptions& options) {
  try {
    const std::optional<std::string> first_url = PrepareAddress(address);
    if (!first_url) return Failure(FetchError::kBadAddress);
    if (HasUnsafeSetting(options)) {
      return Failure(FetchError::kOther, "a request setting holds a line break");
    }

    InitNetwork();
    const EasyHandle handle(Curl().easy_init());
    if (!handle) {
      // A library that could not be loaded says why; that is what the user can act on.
      const std::string& why = Curl().unavailable;
      return Failure(FetchError::kOther,
                     why.empty() ? "the HTTP library could not start a request" : why);
    }

    BodySink sink;
    char error_buffer[CURL_ERROR_SIZE] = {};
    CURL* const h = handle.get();
    CURLcode rc = ConfigureGet(h, *first_url, options, sink, error_buffer);
    // Redirects are followed here, request by request, so that each is checked for the cookie.
    if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    if (rc != CURLE_OK) return Failure(FetchError::kOther, Curl().easy_strerror(rc));
    static const FetchOptions kDefaults;
    const long total_ms =
        options.total_timeout_ms > 0 ? options.total_timeout_ms : kDefaults.total_timeout_ms;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(total_ms);

    std::string url = *first_url;
    // Once a request has left the cookie's origin, no later one carries it.
    bool cookie_allowed = !options.cookie.empty();
    for (long redirects = 0;; ++redirects) {
      cookie_allowed = cookie_allowed && SameOrigin(url, options.cookie_origin);
      rc = SetRequest(h, url, cookie_allowed ? options.cookie.c_str() : nullptr, options, deadline);
      if (rc != CURLE_OK) return Failure(FetchError::kOther, Curl().easy_strerror(rc));
      sink.body.clear();
      error_buffer[0] = '\0';
      FetchResult result = TakeAnswer(h, Curl().easy_perform(h), sink, error_buffer);
      if (result.error != FetchError::kNone || !IsRedirect(result.status)) return result;
      std::string target = RedirectTarget(h);
      if (target.empty()) return result;  // a redirect status without a place to go
      if (!IsHttpAddress(target)) {
        return Failure(FetchError::kRedirectRefused);
      }
      if (redirects >= std::max(0L, options.max_redirects)) {
        return Failure(FetchError::kTooManyRedirects,
                       "more than " + std::to_string(options.max_redirects) + " redirects");
      }
      url = std::move(target);
    }
  } catch (const std::bad_alloc&) {
    return Failure(FetchError::kOther, "out of memory");
  }
}

Text FetchPage(std::string_view address, const FetchOptions& options, FetchError* why,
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
