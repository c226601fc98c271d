#include "ui/picture_transfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "net/curl_request.h"
#include "net/network_init.h"

namespace corvane {

// What the calling thread and the worker share, under `mutex` (the multi handle itself is used
// by the worker only, except for curl_multi_wakeup, which any thread may call).
struct PictureTransfers::Shared {
  FetchOptions options;
  Done done;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::pair<bool, std::string>> calls;  // (true: add, false: cancel, url), in order
  bool stopping = false;
};

namespace {

// One running transfer; owns its easy handle and everything the handle points into.
struct Transfer {
  std::string url;
  BodySink sink;
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* easy = nullptr;
  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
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
  if (curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.status = status;
  }
  const char* content_type = nullptr;
  if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK &&
      content_type != nullptr) {
    result.content_type = content_type;
  }
  result.body = std::move(transfer.sink.body);
  return result;
}

}  // namespace

PictureTransfers::PictureTransfers(FetchOptions options, TransferLimits limits, Done done)
    : shared_(std::make_shared<Shared>()) {
  InitNetwork();
  shared_->options = std::move(options);
  shared_->done = std::move(done);
  shared_->multi = curl_multi_init();
  if (shared_->multi != nullptr) {
    curl_multi_setopt(shared_->multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                      std::max(1L, limits.max_host_connections));
    curl_multi_setopt(shared_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                      std::max(1L, limits.max_total_connections));
    // Keep as many idle connections as may run at once, so a new page reuses them all.
    curl_multi_setopt(shared_->multi, CURLMOPT_MAXCONNECTS,
                      std::max(1L, limits.max_total_connections));
  }
  worker_ = std::thread([this] { Run(); });
}

PictureTransfers::~PictureTransfers() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  if (shared_->multi != nullptr) curl_multi_wakeup(shared_->multi);
  worker_.join();
  if (shared_->multi != nullptr) curl_multi_cleanup(shared_->multi);
}

void PictureTransfers::Add(const std::string& url) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->calls.emplace_back(true, url);
  }
  if (shared_->multi != nullptr) curl_multi_wakeup(shared_->multi);
}

void PictureTransfers::Cancel(const std::string& url) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->calls.emplace_back(false, url);
  }
  if (shared_->multi != nullptr) curl_multi_wakeup(shared_->multi);
}

void PictureTransfers::Run() {
  Shared& shared = *shared_;
  // Transfers by url; the easy handle points back at its Transfer through CURLOPT_PRIVATE.
  std::multimap<std::string, std::unique_ptr<Transfer>> running;
  const auto remove = [&](auto it) {
    curl_multi_remove_handle(shared.multi, it->second->easy);
    running.erase(it);
  };
  const auto fail = [&](const std::string& url, FetchError error) {
    FetchResult result;
    result.error = error;
    result.message = std::string(DescribeFetchError(error));
    shared.done(url, std::move(result));
  };

  for (;;) {
    std::vector<std::pair<bool, std::string>> calls;
    {
      const std::lock_guard lock(shared.mutex);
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
      transfer->easy = shared.multi != nullptr ? curl_easy_init() : nullptr;
      if (transfer->easy == nullptr ||
          ConfigureGet(transfer->easy, transfer->url, shared.options, transfer->sink,
                       transfer->error_buffer) != CURLE_OK ||
          curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, transfer.get()) != CURLE_OK ||
          // Over HTTP/2 (https) many pictures share one connection rather than each opening
          // its own; plain http has no such choice, and waiting there would cost a round trip.
          curl_easy_setopt(transfer->easy, CURLOPT_PIPEWAIT,
                           transfer->url.starts_with("https:") ? 1L : 0L) != CURLE_OK ||
          curl_multi_add_handle(shared.multi, transfer->easy) != CURLM_OK) {
        fail(transfer->url, FetchError::kOther);
        continue;
      }
      std::string key = transfer->url;
      running.emplace(std::move(key), std::move(transfer));
    }
    if (shared.multi == nullptr) {
      // Without a multi handle nothing can run; wait for the next call.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }

    int still_running = 0;
    curl_multi_perform(shared.multi, &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(shared.multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* done = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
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
    curl_multi_poll(shared.multi, nullptr, 0, 1000, nullptr);
  }

  while (!running.empty()) remove(running.begin());
}

}  // namespace corvane
