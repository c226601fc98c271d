#include "net/transfer.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

#include "net/network_init.h"
#include "net/request_address.h"
#include "net/request_origin.h"

namespace corvane {
namespace {

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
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

// The Location of a redirect answer as an absolute address; empty when the answer has none.
std::string RedirectTarget(CURL* handle) {
  const char* location = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
      location == nullptr) {
    return {};
  }
  return location;
}

}  // namespace

FetchResult FailedFetch(FetchError error, std::string_view detail) {
  FetchResult result;
  result.error = error;
  result.message = std::string(DescribeFetchError(error));
  if (!detail.empty()) {
    result.message += ": ";
    result.message += detail;
  }
  return result;
}

Transfer::Transfer(std::string_view address, FetchOptions options)
    : address_(address), options_(std::move(options)) {}

Transfer::~Transfer() {
  if (handle_ != nullptr) curl_easy_cleanup(handle_);
}

std::optional<FetchResult> Transfer::Begin(CURLSH* share) {
  std::optional<std::string> first_url = PrepareAddress(address_);
  if (!first_url) return FailedFetch(FetchError::kBadAddress);
  if (HasUnsafeSetting(options_)) {
    return FailedFetch(FetchError::kOther, "a request setting holds a line break");
  }
  InitNetwork();
  handle_ = curl_easy_init();
  if (handle_ == nullptr) {
    return FailedFetch(FetchError::kOther, "the HTTP library could not start a request");
  }
  CURLcode rc = ConfigureGet(handle_, *first_url, options_, sink_, error_buffer_);
  // Redirects are followed here, request by request, so that each is checked for the cookie.
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
  if (rc == CURLE_OK && share != nullptr) rc = curl_easy_setopt(handle_, CURLOPT_SHARE, share);
  if (rc != CURLE_OK) return FailedFetch(FetchError::kOther, curl_easy_strerror(rc));
  static const FetchOptions kDefaults;
  const long total_ms =
      options_.total_timeout_ms > 0 ? options_.total_timeout_ms : kDefaults.total_timeout_ms;
  deadline_ = Clock::now() + std::chrono::milliseconds(total_ms);
  cookie_allowed_ = !options_.cookie.empty();
  return Aim(*first_url);
}

std::optional<FetchResult> Transfer::Aim(const std::string& url) {
  url_ = url;
  cookie_allowed_ = cookie_allowed_ && SameOrigin(url_, options_.cookie_origin);
  CURLcode rc = curl_easy_setopt(handle_, CURLOPT_URL, url_.c_str());
  if (rc == CURLE_OK) {
    rc = curl_easy_setopt(handle_, CURLOPT_COOKIE,
                          cookie_allowed_ ? options_.cookie.c_str() : nullptr);
  }
  if (rc == CURLE_OK && options_.stall_timeout_s <= 0) {
    // What is left of the fetch's total time, at least 1 ms (0 would mean no limit).
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    rc = curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, std::max<long>(1, left.count()));
  }
  if (rc != CURLE_OK) return FailedFetch(FetchError::kOther, curl_easy_strerror(rc));
  sink_.body.clear();
  error_buffer_[0] = '\0';
  return std::nullopt;
}

FetchResult Transfer::Answer(CURLcode code) {
  const FetchError error = TransferError(code, sink_);
  FetchResult result;
  if (sink_.out_of_memory) {
    result = FailedFetch(FetchError::kOther, "out of memory");
  } else if (error != FetchError::kNone) {
    result =
        FailedFetch(error, error_buffer_[0] != '\0' ? error_buffer_ : curl_easy_strerror(code));
  }
  if (result.error != FetchError::kTooLarge) result.body = std::move(sink_.body);
  long status = 0;
  if (curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.status = status;
  }
  const char* content_type = nullptr;
  if (curl_easy_getinfo(handle_, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK &&
      content_type != nullptr) {
    result.content_type = content_type;
  }
  return result;
}

std::optional<FetchResult> Transfer::Continue(CURLcode code) {
  try {
    FetchResult result = Answer(code);
    if (result.error != FetchError::kNone || !IsRedirect(result.status)) return result;
    const std::string target = RedirectTarget(handle_);
    if (target.empty()) return result;  // a redirect status without a place to go
    if (!IsHttpAddress(target)) return FailedFetch(FetchError::kRedirectRefused);
    if (redirects_ >= std::max(0L, options_.max_redirects)) {
      return FailedFetch(FetchError::kTooManyRedirects,
                         "more than " + std::to_string(options_.max_redirects) + " redirects");
    }
    ++redirects_;
    return Aim(target);
  } catch (const std::bad_alloc&) {
    return FailedFetch(FetchError::kOther, "out of memory");
  }
}

}  // namespace corvane
