// Page fetch: blocking HTTP(S) GET, following redirects. Safe to call from several threads at
// once; nothing is cached and no state is kept from one call to the next. The body of an error
// answer (404, 500, ...) comes back like any other body.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/text.h"

namespace corvane {

class BodyFile;

struct FetchOptions {
  long connect_timeout_ms = 10'000;
  long total_timeout_ms = 30'000;  // for the whole fetch, redirects included
  // When > 0: a fetch that receives less than 1 KiB a second for this many seconds fails with
  // kTimedOut, and total_timeout_ms does not apply (for files, which may take long to arrive).
  long stall_timeout_s = 0;
  std::size_t max_body_bytes = 32u << 20;  // larger bodies fail with kTooLarge
  long max_redirects = 5;
  std::string user_agent;  // empty: the library's own
  // Sent by every fetch as the Cookie header, only to requests for `cookie_origin` (an
  // address whose scheme, host and port count, like "https://s.taobao.com"), and never again in a
  // fetch once a redirect has led elsewhere. With no origin it goes nowhere. Never logged.
  std::string cookie;
  std::string cookie_origin;
  std::string proxy;  // empty: the usual proxy environment variables apply
  // Hosts reached without any proxy, comma-separated ("127.0.0.1"); when set, it takes the place
  // of the environment's no_proxy list.
  std::string no_proxy;
  // A file of certificates (PEM) trusted in place of the system's; empty: the system's. Peers
  // are always verified.
  std::string ca_file;
  // When set: the body is not kept in memory but written, while it arrives, to a temporary file
  // beside this path; a fetch that succeeds hands it over in FetchResult::file, for the caller to
  // commit onto this path (BodyFile::Commit) when the answer is what it wanted. Any other end
  // (a failure, a cancel, a result dropped uncommitted) removes it.
  std::string save_to;
  // Runs when an answer of 429 or 503 asked, by its Retry-After, for a wait of at most
  // kLongestWaitSeconds: the fetch then waits that many seconds and goes once more. It runs on the
  // fetching thread (the transfer engine's, for its transfers) and must not block.
  std::function<void(long seconds)> on_wait;
};

// The longest wait a refusing site (429 or 503 with Retry-After) is waited out; a longer one
// fails at once with kBusy, naming the wait.
inline constexpr long kLongestWaitSeconds = 30;

enum class FetchError {
  kNone,
  kBadAddress,    // malformed, or a scheme other than http/https: nothing was sent
  kHostNotFound,  // the name could not be resolved
  kRefused,       // nothing listens there, or the host could not be reached
  kTimedOut,      // connect or total timeout
  kTooLarge,      // body over FetchOptions::max_body_bytes
  kTls,           // the secure connection failed (certificate, handshake)
  kTooManyRedirects,
  kBroken,           // the transfer broke off
  kAddressTooLong,   // a search's request address over kMaxRequestAddressBytes; nothing was sent
  kRedirectRefused,  // the site redirected to an address other than http/https (file:, ftp:, ...)
  kBusy,  // the site refused with 429 or 503, a second time or asking for too long a wait
  kOther,
};

struct FetchResult {
  FetchError error = FetchError::kNone;
  long status = 0;           // HTTP status of the last answer; 0 when none arrived
  std::string content_type;  // the Content-Type header of the last answer
  std::string body;          // bytes as they arrived (what had arrived when a transfer broke off)
  std::string message;       // a short English explanation when error != kNone
  // The address the last answer came from: the one asked for, or where its redirects led.
  std::string address;
  // With FetchOptions::save_to: the body on disk when the fetch succeeded (`body` stays empty),
  // and whether a failure was the file's (it could not be made or written) rather than the
  // network's.
  std::shared_ptr<BodyFile> file;
  bool save_failed = false;
  // With kBusy: the seconds the site asked to wait before asking again; 0 when it named none.
  long wait_s = 0;
};

// Performs a GET of `address` and reports everything. Never throws.
FetchResult FetchRaw(std::string_view address, const FetchOptions& options = {});

// A short English text for the user that says what went wrong ("connection refused", ...).
std::string_view DescribeFetchError(FetchError error);

}  // namespace corvane
