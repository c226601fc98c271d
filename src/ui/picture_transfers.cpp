#include "ui/picture_transfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "net/curl_library.h"
#include "net/curl_request.h"

namespace corvane {

// What the calling thread and the worker share, under `mutex`. The worker makes the multi handle
// when the first call arrives, so that the HTTP library loads when a picture is first wanted
// rather than with the program; from then on the handle is used by the worker only, except for
// Curl().multi_wakeup, which any thread may call.
struct PictureTransfers::Shared {
  FetchOptions options;
  TransferLimits limits;
  Done done;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::condition_variable called;                   // wakes the worker while it has no multi handle
  std::vector<std::pair<bool, std::string>> calls;  // (true: add, false: cancel, url), in order
  bool stopping = false;

  // Queues a call (or only the stop, for nullopt) and wakes the worker.
  void Call(std::optional<std::pair<bool, std::string>> call) {
    CURLM* handle = nullptr;
    {
      const std::lock_guard lock(mutex);
      if (call) {
        calls.push_back(std::move(*call));
      } else {
        stopping = true;
      }
      handle = multi;
    }
    called.notify_one();
    if (handle != nullptr) Curl().multi_wakeup(handle);
  }
};

namespace {

// One running transfer; owns its easy handle and everything the handle points into.
struct Transfer {
  std::string url;
  BodySink sink;
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* easy = nullptr;
  ~Transfer() {
    if (easy != nullptr) Curl().easy_cleanup(easy);
  }
};

FetchResult Finish(Transfer& transfer, CURLcode code) {
  FetchResult result;
  result.error = TransferError(code, transfer.sink);
  if (result.error != FetchError::kNone) {
    result.message = std::string(DescribeFetchError(result.error));
    if (transfer.error_buffer[0] != '\0')
      result.message += std::string(": ") + transfer.error_buffer;
  }
  long status = 0;
  if (Curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.status = status;
  }
  const char* content_type = nullptr;
  if (Curl().easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK &&
      content_type != nullptr) {
    result.content_type = content_type;
  }
  result.body = std::move(transfer.sink.body);
  return result;
}

}  // namespace

PictureTransfers::PictureTransfers(FetchOptions options, TransferLimits limits, Done done)
    : shared_(std::make_shared<Shared>()) {
  shared_->options = std::move(options);
  shared_->limits = limits;
  shared_->done = std::move(done);
  worker_ = std::thread([this] { Run(); });
}

PictureTransfers::~PictureTransfers() {
  shared_->Call(std::nullopt);
  worker_.join();
  if (shared_->multi != nullptr) Curl().multi_cleanup(shared_->multi);
}

void PictureTransfers::Add(const std::string& url) {
  shared_->Call(std::pair(true, url));
}

void PictureTransfers::Cancel(const std::string& url) {
  shared_->Call(std::pair(false, url));
}

void PictureTransfers::Run() {
  Shared& shared = *shared_;
  // Transfers by url; the easy handle points back at its Transfer through CURLOPT_PRIVATE.
  std::multimap<std::string, std::unique_ptr<Transfer>> running;
  const auto remove = [&](auto it) {
    Curl().multi_remove_handle(shared.multi, it->second->easy);
    running.erase(it);
  };
  const auto fail = [&](const std::string& url, FetchError error) {
    FetchResult result;
    result.error = error;
    result.message = std::string(DescribeFetchError(error));
    shared.done(url, std::move(result));
  };

  {
    std::unique_lock lock(shared.mutex);
    shared.called.wait(lock, [&shared] { return shared.stopping || !shared.calls.empty(); });
    if (shared.stopping) return;
  }
  // Outside the lock: loading the library takes a while, and callers only queue meanwhile.
  CURLM* const multi = Curl().multi_init();
  if (multi != nullptr) {
    const TransferLimits& limits = shared.limits;
    Curl().multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                        std::max(1L, limits.max_host_connections));
    Curl().multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                        std::max(1L, limits.max_total_connections));
    // Keep as many idle connections as may run at once, so a new page reuses them all.
    Curl().multi_setopt(multi, CURLMOPT_MAXCONNECTS, std::max(1L, limits.max_total_connections));
    const std::lock_guard lock(shared.mutex);
    shared.multi = multi;
  }

  for (;;) {
    std::vector<std::pair<bool, std::string>> calls;
    {
      std::unique_lock lock(shared.mutex);
      // Without a multi handle nothing can run: each call fails at once, and the worker sleeps
      // until the next one.
      if (shared.multi == nullptr) {
        shared.called.wait(lock, [&shared] { return shared.stopping || !shared.calls.empty(); });
      }
      if (shared.stopping) break;
      calls.swap(shared.calls);
    }
    for (auto& [add, url] : calls) {
      if (!add) {
        const auto [first, last] = running.equal_range(url);
        if (first != last) remove(first);
        continue;
      }
      auto transfer = std::make_unique<Transfer>();
      transfer->url = std::move(url);
      transfer->easy = shared.multi != nullptr ? Curl().easy_init() : nullptr;
      if (transfer->easy == nullptr ||
          ConfigureGet(transfer->easy, transfer->url, shared.options, transfer->sink,
                       transfer->error_buffer) != CURLE_OK ||
          Curl().easy_setopt(transfer->easy, CURLOPT_PRIVATE, transfer.get()) != CURLE_OK ||
          // Over HTTP/2 (https) many pictures share one connection rather than each opening
          // its own; plain http has no such choice, and waiting there would cost a round trip.
          Curl().easy_setopt(transfer->easy, CURLOPT_PIPEWAIT,
                             transfer->url.starts_with("https:") ? 1L : 0L) != CURLE_OK ||
          Curl().multi_add_handle(shared.multi, transfer->easy) != CURLM_OK) {
        fail(transfer->url, FetchError::kOther);
        continue;
      }
      std::string key = transfer->url;
      running.emplace(std::move(key), std::move(transfer));
    }
    if (shared.multi == nullptr) continue;

    int still_running = 0;
    Curl().multi_perform(shared.multi, &still_running);
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(shared.multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* done = nullptr;
      Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
      auto it = running.end();
      for (auto [first, last] = done != nullptr ? running.equal_range(done->url)
                                                : std::pair(running.end(), running.end());
           first != last; ++first) {
        if (first->second.get() == done) it = first;
      }
      if (it == running.end()) continue;
      const CURLcode code = message->data.result;
      FetchResult result = Finish(*it->second, code);
      const std::string url = it->second->url;
      remove(it);
      shared.done(url, std::move(result));
    }
    Curl().multi_poll(shared.multi, nullptr, 0, 1000, nullptr);
  }

  while (!running.empty()) remove(running.begin());
}

}  // namespace corvane
