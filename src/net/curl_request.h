// Setting up one libcurl GET with the fetch settings, shared by the blocking fetch and the
// picture loader's parallel transfers.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "net/body_budget.h"
#include "net/body_file.h"
#include "net/fetch.h"

namespace corvane {

// What the write callback collects while a body arrives: into `body`, or into `file` when one
// is given.
struct BodySink {
  std::string body;
  std::size_t max_bytes = 0;
  std::size_t received = 0;  // body bytes of the request in progress
  // When given, `body`'s memory is drawn from it; `held` is what it has drawn.
  BodyBudget* budget = nullptr;
  BudgetDraw draw = BudgetDraw::kWhole;
  std::size_t held = 0;
  BodyFile* file = nullptr;
  bool too_large = false;
  bool over_budget = false;  // the transfers in flight hold all the memory they may
  bool out_of_memory = false;
  bool write_failed = false;  // the file refused the body (its reason in file->error())
};

// True when a request setting (user agent, cookie, proxy, no_proxy) holds a line break, which would
// let it inject a header; such settings are refused.
bool HasUnsafeSetting(const FetchOptions& options);

// Sets every option of one GET of `url` (already prepared by PrepareAddress) on `handle`: the
// timeouts, redirects (followed by the library), body cap, user agent and proxies of `options`,
// the body going to `sink`. The cookie is not sent: only FetchRaw, which follows redirects itself
// and so can keep the cookie to its origin, sends it. Returns the first code the library refuses
// with, CURLE_OK when all were taken.
// `sink`, `url` and `error_buffer` (CURL_ERROR_SIZE bytes) must outlive the transfer.
CURLcode ConfigureGet(CURL* handle, const std::string& url, const FetchOptions& options,
                      BodySink& sink, char* error_buffer);

// The fetch error of a finished transfer: the sink's cap, budget, memory or file failure first,
// then `code`.
FetchError TransferError(CURLcode code, const BodySink& sink);

}  // namespace corvane
