// Where the body of a libcurl GET goes while it arrives (memory under a cap and a budget, or a
// file), and the checks and error words a Transfer takes from it.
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

// The library's write callback: appends a piece of the body to the BodySink `user`. Takes fewer
// bytes than offered, which stops the transfer, as soon as the body would pass its cap or its
// budget (so an endless or mislabelled answer cannot fill the memory) or the file refuses it.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user);

// The fetch error of a finished transfer: the sink's cap, budget, memory or file failure first,
// then `code`.
FetchError TransferError(CURLcode code, const BodySink& sink);

}  // namespace corvane
