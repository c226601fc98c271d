// Many GETs at once on one worker thread (libcurl's multi interface), reusing connections from
// one transfer to the next, with the fetch settings of the text pages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/fetch.h"

namespace corvane {

struct TransferLimits {
  long max_host_connections = 48;
  long max_total_connections = 64;
};

class PictureTransfers {
 public:
  // Called on the worker thread when a transfer ends (not for a cancelled one). `result.body`
  // holds the whole body on success; on failure it may hold what had arrived.
  using Done = std::function<void(const std::string& url, FetchResult result)>;

  // Starts the worker thread. `url`s given later must be prepared (PrepareAddress).
  PictureTransfers(FetchOptions options, TransferLimits limits, Done done);
  // Aborts every transfer and joins the worker; `done` is not called afterwards.
  ~PictureTransfers();
  PictureTransfers(const PictureTransfers&) = delete;
  PictureTransfers& operator=(const PictureTransfers&) = delete;

  // Queues a GET of `url`. The caller merges requests for one url; a second Add of a url that
  // is still running starts a second transfer.
  void Add(const std::string& url);
  // Drops a queued or running transfer of `url`; its `done` is not called.
  void Cancel(const std::string& url);

 private:
  struct Shared;
  void Run();

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace corvane
