#include "net/transfer.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

#include "net/curl_error.h"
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

// A kept connection idle for longer is closed rather than used again: many servers close idle
// connections after 5 s (the sample site's among them), and a request sent on one they closed
// fails. Below that, the connection saves the next request its handshakes.
constexpr long kKeptConnectionIdleSeconds = 4;

// A timeout of zero would mean "wait for ever" to the library; every fetch has a bound.
long TotalTimeoutMs(const FetchOptions& options) {
  static const FetchOptions kDefaults;
  return options.total_timeout_ms > 0 ? options.total_timeout_ms : kDefaults.total_timeout_ms;
}

bool IsRefusal(long status) {
  return status == 429 || status == 503;
}

// The seconds the answer's Retry-After asks for (the library reads both its forms, seconds and a
// date); nullopt when the answer has none.
std::optional<long> RetryAfter(CURL* handle) {
  curl_header* header = nullptr;
  if (curl_easy_header(handle, "Retry-After", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
    return std::nullopt;
  }
  curl_off_t seconds = 0;
  if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &seconds) != CURLE_OK || seconds < 0) {
    return std::nullopt;
  }
  return static_cast<long>(std::min<curl_off_t>(seconds, 365L * 24 * 3600));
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
  ReleaseBody();
}

void Transfer::ReleaseBody() {
  std::string().swap(sink_.body);
  if (sink_.budget != nullptr) sink_.budget->Resize(sink_.held, 0, sink_.draw);
}

CURLcode Transfer::Configure(const std::string& url) {
  static const FetchOptions kDefaults;
  const FetchOptions& options = options_;
  const long connect_ms =
      options.connect_timeout_ms > 0 ? options.connect_timeout_ms : kDefaults.connect_timeout_ms;
  sink_.max_bytes = options.max_body_bytes;

  CURLcode rc = CURLE_OK;
  const auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle_, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer_);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_NOSIGNAL, 1L);  // signals are process-wide; fetches run on many threads
  set(CURLOPT_VERBOSE, 0L);   // the cookie must never reach a log
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed by Continue, request by request, so that each target is checked
  // and the cookie kept to its origin; the library follows none.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  set(CURLOPT_MAXAGE_CONN, kKeptConnectionIdleSeconds);
  if (options.stall_timeout_s > 0) {
    set(CURLOPT_TIMEOUT_MS, 0L);
    // Not 1 byte a second: a server that drips a byte a second would then hold a download for
    // days. Less than a KiB a second for the whole stall time is no download worth waiting for.
    set(CURLOPT_LOW_SPEED_LIMIT, 1024L);
    set(CURLOPT_LOW_SPEED_TIME, options.stall_timeout_s);
  } else {
    set(CURLOPT_TIMEOUT_MS, TotalTimeoutMs(options));
  }
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));  // HTTP/2 where offered
  set(CURLOPT_ACCEPT_ENCODING, "");  // every encoding the library can decode
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (options.max_body_bytes > 0) {
    // Refuses an announced length early; the write callback holds the cap for the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  }
  set(CURLOPT_WRITEFUNCTION, &CollectBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&sink_));
  if (!options.user_agent.empty()) set(CURLOPT_USERAGENT, options.user_agent.c_str());
  if (!options.proxy.empty()) set(CURLOPT_PROXY, options.proxy.c_str());
  if (!options.no_proxy.empty()) set(CURLOPT_NOPROXY, options.no_proxy.c_str());
  if (!options.ca_file.empty()) set(CURLOPT_CAINFO, options.ca_file.c_str());
  return rc;
}

std::optional<FetchResult> Transfer::Begin(CURLSH* share, BodyBudget* budget, BudgetDraw draw) {
  std::optional<std::string> first_url = PrepareAddress(address_);
  if (!first_url) return FailedFetch(FetchError::kBadAddress);
  if (HasUnsafeSetting(options_)) {
    return FailedFetch(FetchError::kOther, "a request setting holds a line break");
  }
  if (!options_.save_to.empty()) {
    // Made before anything is sent: a folder that cannot take the file costs no download.
    std::string why;
    file_ = BodyFile::Create(options_.save_to, &why);
    if (file_ == nullptr) {
      FetchResult failed = FailedFetch(FetchError::kOther, "cannot save the body: " + why);
      failed.save_failed = true;
      return failed;
    }
  }
  InitNetwork();
  handle_ = curl_easy_init();
  if (handle_ == nullptr) {
    return FailedFetch(FetchError::kOther, "the HTTP library could not start a request");
  }
  CURLcode rc = Configure(*first_url);
  sink_.file = file_.get();
  if (file_ == nullptr) sink_.budget = budget;
  sink_.draw = draw;
  if (rc == CURLE_OK && share != nullptr) rc = curl_easy_setopt(handle_, CURLOPT_SHARE, share);
  if (rc != CURLE_OK) return FailedFetch(FetchError::kOther, curl_easy_strerror(rc));
  deadline_ = Clock::now() + std::chrono::milliseconds(TotalTimeoutMs(options_));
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
  sink_.received = 0;
  if (file_ != nullptr && !file_->Restart()) {
    FetchResult failed = FailedFetch(FetchError::kOther, "cannot save the body: " + file_->error());
    failed.save_failed = true;
    return failed;
  }
  error_buffer_[0] = '\0';
  return std::nullopt;
}

FetchResult Transfer::Answer(CURLcode code) {
  const FetchError error = TransferError(code, sink_);
  FetchResult result;
  if (sink_.out_of_memory) {
    result = FailedFetch(FetchError::kOther, "out of memory");
  } else if (sink_.write_failed) {
    result = FailedFetch(FetchError::kOther, "cannot save the body: " + file_->error());
    result.save_failed = true;
  } else if (sink_.over_budget) {
    result = FailedFetch(FetchError::kTooLarge,
                         "the transfers under way hold all the memory given to answers (" +
                             std::to_string(sink_.budget->own_bytes() >> 10) + " KiB each, " +
                             std::to_string(sink_.budget->shared_bytes() >> 20) + " MiB shared)");
  } else if (error != FetchError::kNone) {
    result =
        FailedFetch(error, error_buffer_[0] != '\0' ? error_buffer_ : curl_easy_strerror(code));
  }
  if (result.error != FetchError::kTooLarge) result.body = std::move(sink_.body);
  result.address = url_;
  // The body has left the transfer: its memory is the caller's now.
  ReleaseBody();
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

// A kept connection the server closed (after an idle time, after a number of requests, or just
// as the request went out) fails the request before a byte of its answer arrives. The library
// retries such a request itself, but on the next kept connection of the host, which may have
// been closed as well, and gives up after five; so the fetch goes once more on a connection of
// its own. A request whose answer had begun is not sent again: the server has acted on it.
bool Transfer::DiedOnKeptConnection(CURLcode code) const {
  if (retried_ || sink_.received > 0 || ClassifyCurlError(code) != FetchError::kBroken ||
      sink_.too_large || sink_.over_budget || sink_.out_of_memory || sink_.write_failed) {
    return false;
  }
  long new_connections = -1;
  long header_bytes = -1;
  if (curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &new_connections) != CURLE_OK ||
      curl_easy_getinfo(handle_, CURLINFO_HEADER_SIZE, &header_bytes) != CURLE_OK) {
    return false;
  }
  return new_connections == 0 && header_bytes == 0;
}

FetchResult Transfer::Finish(FetchResult result) {
  // The file goes with a good result only; any other end removes it now.
  if (file_ != nullptr && result.error == FetchError::kNone) {
    result.file = std::move(file_);
  }
  file_.reset();
  return result;
}

// A 429 or 503 with a short Retry-After is waited out once: the request goes again after the
// wait, with the fetch's whole time before it. A longer wait, or a refusal after the wait, ends
// the fetch with kBusy and the wait named; a refusal without Retry-After stays an answer like
// any other error status.
std::optional<FetchResult> Transfer::Refused(FetchResult answer) {
  const std::optional<long> asked = RetryAfter(handle_);
  if (!asked && waited_s_ < 0) return answer;
  const std::string status = std::to_string(answer.status);
  if (asked && *asked <= kLongestWaitSeconds && waited_s_ < 0) {
    waited_s_ = *asked;
    pause_ = std::chrono::seconds(*asked);
    deadline_ = Clock::now() + pause_ + std::chrono::milliseconds(TotalTimeoutMs(options_));
    curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 0L);
    if (std::optional<FetchResult> failed = Aim(url_)) return std::move(*failed);
    if (options_.on_wait) options_.on_wait(*asked);
    return std::nullopt;
  }
  FetchResult busy;
  if (waited_s_ >= 0) {
    busy =
        FailedFetch(FetchError::kBusy, "the site answered " + status + " again after a wait of " +
                                           std::to_string(waited_s_) + " s");
    busy.wait_s = asked.value_or(waited_s_);
  } else {
    busy = FailedFetch(FetchError::kBusy, "the site answered " + status + " and asks to wait " +
                                              std::to_string(*asked) + " s");
    busy.wait_s = *asked;
  }
  busy.status = answer.status;
  busy.content_type = std::move(answer.content_type);
  return busy;
}

std::optional<FetchResult> Transfer::Continue(CURLcode code) {
  try {
    pause_ = std::chrono::milliseconds(0);
    if (DiedOnKeptConnection(code)) {
      retried_ = true;
      const CURLcode rc = curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L);
      if (rc != CURLE_OK) return Finish(FailedFetch(FetchError::kOther, curl_easy_strerror(rc)));
      std::optional<FetchResult> failed = Aim(url_);
      if (failed) return Finish(std::move(*failed));
      return std::nullopt;
    }
    FetchResult result = Answer(code);
    if (result.error == FetchError::kNone && IsRefusal(result.status)) {
      std::optional<FetchResult> refused = Refused(std::move(result));
      if (!refused) return std::nullopt;
      return Finish(std::move(*refused));
    }
    if (result.error != FetchError::kNone || !IsRedirect(result.status)) {
      return Finish(std::move(result));
    }
    const std::string target = RedirectTarget(handle_);
    if (target.empty()) return Finish(std::move(result));  // a redirect without a place to go
    if (!IsHttpAddress(target)) return Finish(FailedFetch(FetchError::kRedirectRefused));
    if (redirects_ >= std::max(0L, options_.max_redirects)) {
      return Finish(
          FailedFetch(FetchError::kTooManyRedirects,
                      "more than " + std::to_string(options_.max_redirects) + " redirects"));
    }
    ++redirects_;
    // The next address may reuse a kept connection again.
    curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 0L);
    std::optional<FetchResult> failed = Aim(target);
    if (failed) return Finish(std::move(*failed));
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return Finish(FailedFetch(FetchError::kOther, "out of memory"));
  }
}

}  // namespace corvane
