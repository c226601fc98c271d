// One GET with the fetch settings, request by request through its redirects, so that each new
// address is checked (http or https only, the cookie only to its origin) before it is asked.
// The blocking fetch performs it on its own; the transfer engine runs many at once.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/curl_request.h"
#include "net/fetch.h"

namespace corvane {

class Transfer {
 public:
  // `address` as FetchRaw takes it (PrepareAddress makes it the library's).
  Transfer(std::string_view address, FetchOptions options);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Makes the library's handle and points it at the first request; `share`, when given, lends
  // it the name and TLS session caches, and `budget`, when given, is where the body's memory is
  // drawn from (the part of it that `draw` names). nullopt when the handle is ready to perform;
  // otherwise the failure (a bad address, an unsafe setting, a handle the library refused, a file
  // that cannot be made).
  std::optional<FetchResult> Begin(CURLSH* share = nullptr, BodyBudget* budget = nullptr,
                                   BudgetDraw draw = BudgetDraw::kWhole);

  // The handle to perform (or to add to a multi handle) after Begin.
  CURL* handle() const { return handle_; }
  // The address of the request in progress, as the library takes it.
  const std::string& url() const { return url_; }

  // The request just performed ended with `code`. Returns the fetch's result, or nullopt when
  // the handle is to be performed again: the answer was a redirect to follow (the handle then
  // points at its target), the request died on a kept connection before any byte of its answer
  // arrived (it goes again, once per fetch, on a new connection), or the site refused it with
  // 429 or 503 and a Retry-After of at most kLongestWaitSeconds (it goes again, once per fetch,
  // after Pause()).
  std::optional<FetchResult> Continue(CURLcode code);

  // How long to wait before performing the handle again after Continue returned nullopt; zero
  // but after a refusal that is waited out.
  std::chrono::milliseconds Pause() const { return pause_; }

 private:
  using Clock = std::chrono::steady_clock;
  // Sets every option of the GET of `url` but its cookie (Aim sends that, request by request):
  // timeouts, body cap, user agent, proxies, the body to sink_. Returns the first code the
  // library refuses with, CURLE_OK when all were taken.
  CURLcode Configure(const std::string& url);
  std::optional<FetchResult> Aim(const std::string& url);
  FetchResult Answer(CURLcode code);
  FetchResult Finish(FetchResult result);
  bool DiedOnKeptConnection(CURLcode code) const;
  std::optional<FetchResult> Refused(FetchResult answer);
  void ReleaseBody();

  std::string address_;
  FetchOptions options_;
  CURL* handle_ = nullptr;
  BodySink sink_;
  std::unique_ptr<BodyFile> file_;  // with FetchOptions::save_to, until it is handed over
  char error_buffer_[CURL_ERROR_SIZE] = {};
  std::string url_;  // the address of the request in progress
  Clock::time_point deadline_;
  long redirects_ = 0;
  bool retried_ = false;  // the one new-connection retry of the fetch is spent
  long waited_s_ = -1;    // the one wait after a refusal is spent, this long (seconds)
  std::chrono::milliseconds pause_{0};
  bool cookie_allowed_ = false;  // once a request has left the cookie's origin, none carries it
};

// A fetch failure with the usual words and, when given, a detail after them.
FetchResult FailedFetch(FetchError error, std::string_view detail = {});

}  // namespace corvane
