#include "net/fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "net/curl_error.h"
#include "net/network_init.h"
#include "net/page_charset.h"
#include "net/request_address.h"

namespace corvane {
namespace {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

// What the write callback collects while the body arrives.
struct BodySink {
  std::string body;
  std::size_t max_bytes = 0;
  bool too_large = false;
  bool out_of_memory = false;
};

// Appends a piece of the body; stops the transfer (by taking fewer bytes than offered) as soon as
// the body would pass its cap, so an endless or mislabelled answer cannot fill the memory.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->max_bytes - sink->body.size()) {
    sink->too_large = true;
    return 0;
  }
  try {
    sink->body.append(data, bytes);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
    return 0;
  }
  return bytes;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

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

// Sets every option of one GET; the first option the library refuses ends the set-up.
CURLcode Configure(CURL* handle, const std::string& url, const FetchOptions& options,
                   BodySink& sink, char* error_buffer) {
  static const FetchOptions kDefaults;
  // A timeout of zero would mean "wait for ever" to the library; every fetch has a bound.
  const long connect_ms =
      options.connect_timeout_ms > 0 ? options.connect_timeout_ms : kDefaults.connect_timeout_ms;
  const long total_ms =
      options.total_timeout_ms > 0 ? options.total_timeout_ms : kDefaults.total_timeout_ms;

  CURLcode rc = CURLE_OK;
  const auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_NOSIGNAL, 1L);  // signals are process-wide; fetches run on many threads
  set(CURLOPT_VERBOSE, 0L);   // the cookie must never reach a log
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, std::max(0L, options.max_redirects));
  set(CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  set(CURLOPT_TIMEOUT_MS, total_ms);
  set(CURLOPT_ACCEPT_ENCODING, "");  // every encoding the library can decode
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (options.max_body_bytes > 0) {
    // Refuses an announced length early; the write callback holds the cap for the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  }
  set(CURLOPT_WRITEFUNCTION, &CollectBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  if (!options.user_agent.empty()) set(CURLOPT_USERAGENT, options.user_agent.c_str());
  if (!options.cookie.empty()) set(CURLOPT_COOKIE, options.cookie.c_str());
  if (!options.proxy.empty()) set(CURLOPT_PROXY, options.proxy.c_str());
  return rc;
}

}  // namespace

FetchResult FetchRaw(std::string_view address, const FetchOptions& options) {
  try {
    const std::optional<std::string> url = PrepareAddress(address);
    if (!url) return Failure(FetchError::kBadAddress);
    if (HasLineBreak(options.user_agent) || HasLineBreak(options.cookie) ||
        HasLineBreak(options.proxy)) {
      return Failure(FetchError::kOther, "a request setting holds a line break");
    }

    InitNetwork();
    const EasyHandle handle(curl_easy_init());
    if (!handle) return Failure(FetchError::kOther, "the HTTP library could not start a request");

    BodySink sink;
    sink.max_bytes = options.max_body_bytes;
    char error_buffer[CURL_ERROR_SIZE] = {};
    if (const CURLcode rc = Configure(handle.get(), *url, options, sink, error_buffer);
        rc != CURLE_OK) {
      return Failure(FetchError::kOther, curl_easy_strerror(rc));
    }
    const CURLcode rc = curl_easy_perform(handle.get());

    FetchError error = ClassifyCurlError(rc);
    if (sink.too_large) error = FetchError::kTooLarge;
    FetchResult result;
    if (sink.out_of_memory) {
      result = Failure(FetchError::kOther, "out of memory");
    } else if (error != FetchError::kNone) {
      result = Failure(error, error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(rc));
    }
    if (result.error != FetchError::kTooLarge) result.body = std::move(sink.body);

    long status = 0;
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
      result.status = status;
    }
    const char* content_type = nullptr;
    if (curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK &&
        content_type != nullptr) {
      result.content_type = content_type;
    }
    return result;
  } catch (const std::bad_alloc&) {
    return Failure(FetchError::kOther, "out of memory");
  }
}

Text FetchPage(std::string_view address, const FetchOptions& options, FetchError* why) {
  const FetchResult result = FetchRaw(address, options);
  if (why != nullptr) *why = result.error;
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
