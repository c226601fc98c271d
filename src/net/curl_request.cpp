#include "net/curl_request.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "net/curl_error.h"

namespace corvane {
namespace {

// The body's memory grows by doubling, as a string's would, but within the cap; the first step
// is small, as most pictures and pages are.
std::size_t GrownCapacity(std::size_t capacity, std::size_t needed, std::size_t cap) {
  constexpr std::size_t kFirstStep = 16 * 1024;
  return std::max(needed, std::min(std::max(kFirstStep, capacity * 2), cap));
}

// Appends a piece of the body; stops the transfer (by taking fewer bytes than offered) as soon as
// the body would pass its cap or its budget, so an endless or mislabelled answer cannot fill the
// memory.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->max_bytes - sink->received) {
    sink->too_large = true;
    return 0;
  }
  if (sink->file != nullptr) {
    if (!sink->file->Write(std::string_view(data, bytes))) {
      sink->write_failed = true;
      return 0;
    }
    sink->received += bytes;
    return bytes;
  }
  try {
    const std::size_t needed = sink->body.size() + bytes;
    if (sink->budget != nullptr && needed > sink->body.capacity()) {
      // Memory is taken from the budget before it is allocated, as much as the string will hold.
      const std::size_t grown = GrownCapacity(sink->body.capacity(), needed, sink->max_bytes);
      if (!sink->budget->Resize(sink->held, grown, sink->draw)) {
        sink->over_budget = true;
        return 0;
      }
      sink->body.reserve(grown);
    }
    sink->body.append(data, bytes);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
    return 0;
  }
  sink->received += bytes;
  return bytes;
}

// A kept connection idle for longer is closed rather than used again: many servers close idle
// connections after 5 s (the sample site's among them), and a request sent on one they closed
// fails. Below that, the connection saves the next request its handshakes.
constexpr long kKeptConnectionIdleSeconds = 4;

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool HasUnsafeSetting(const FetchOptions& options) {
  return HasLineBreak(options.user_agent) || HasLineBreak(options.cookie) ||
         HasLineBreak(options.proxy) || HasLineBreak(options.no_proxy);
}

CURLcode ConfigureGet(CURL* handle, const std::string& url, const FetchOptions& options,
                      BodySink& sink, char* error_buffer) {
  static const FetchOptions kDefaults;
  // A timeout of zero would mean "wait for ever" to the library; every fetch has a bound.
  const long connect_ms =
      options.connect_timeout_ms > 0 ? options.connect_timeout_ms : kDefaults.connect_timeout_ms;
  const long total_ms =
      options.total_timeout_ms > 0 ? options.total_timeout_ms : kDefaults.total_timeout_ms;
  sink.max_bytes = options.max_body_bytes;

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
  set(CURLOPT_MAXAGE_CONN, kKeptConnectionIdleSeconds);
  if (options.stall_timeout_s > 0) {
    set(CURLOPT_TIMEOUT_MS, 0L);
    // Not 1 byte a second: a server that drips a byte a second would then hold a download for
    // days. Less than a KiB a second for the whole stall time is no download worth waiting for.
    set(CURLOPT_LOW_SPEED_LIMIT, 1024L);
    set(CURLOPT_LOW_SPEED_TIME, options.stall_timeout_s);
  } else {
    set(CURLOPT_TIMEOUT_MS, total_ms);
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
  set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  if (!options.user_agent.empty()) set(CURLOPT_USERAGENT, options.user_agent.c_str());
  if (!options.proxy.empty()) set(CURLOPT_PROXY, options.proxy.c_str());
  if (!options.no_proxy.empty()) set(CURLOPT_NOPROXY, options.no_proxy.c_str());
  if (!options.ca_file.empty()) set(CURLOPT_CAINFO, options.ca_file.c_str());
  return rc;
}

FetchError TransferError(CURLcode code, const BodySink& sink) {
  if (sink.out_of_memory || sink.write_failed) return FetchError::kOther;
  if (sink.too_large || sink.over_budget) return FetchError::kTooLarge;
  return ClassifyCurlError(code);
}

}  // namespace corvane
