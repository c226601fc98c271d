// The transfer engine: every request of the windows (searches, coupon look-ups, pictures, the
// update check and downloads) runs here, many at once on one thread of its own, over connections
// kept and reused per host. Any transfer can be cancelled, cheaply: a queued one has no handle of
// the library yet, and a running one is dropped with its connection at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/fetch.h"

namespace corvane {

using TransferId = std::uint64_t;

// Which waiting transfer goes first: pages (searches, page steps, files), then coupon look-ups,
// then pictures, so that neither a page's look-ups nor its pictures hold up the next search.
enum class TransferPriority { kPage, kLookUp, kPicture };

// The memory that the answer bodies of all transfers in flight may hold together. 96 transfers
// each at the 32 MiB page cap would hold 3 GiB; pages are a few hundred KiB and pictures less, so
// this covers every ordinary wave with room, while endless answers fail rather than take the
// machine's memory. Half is split evenly among the running places (a body's own share, which no
// other transfer can take, so ordinary pages never fail for it), half shared by all; of that
// half, kPageShareOfBudget is kept for pages (searches, look-ups, files), which pictures in
// flight cannot take: a page of a few MiB never fails because many large pictures are open.
inline constexpr std::size_t kBodyMemoryBudget = 256u << 20;
inline constexpr std::size_t kPageShareOfBudget = kBodyMemoryBudget / 4;

struct EngineLimits {
  // Transfers running at once; the rest wait in order. A page's 44 look-ups and its pictures
  // each fit in one wave (over several hosts).
  std::size_t max_running = 96;
  // Of those, pictures: a page's pictures (44) go out in one wave, and a page of thousands
  // queues the rest rather than opening thousands of connections.
  std::size_t max_running_pictures = 48;
  // Of those, coupon look-ups: a site that answers them slowly still leaves most places free, so
  // a search or page step clicked behind a page's look-ups goes out at once.
  std::size_t max_running_lookups = 32;
  // One shopper is one browser to a site: at most this many connections to one host (scheme,
  // name and port), as browsers keep over HTTP/1.1; transfers to a host beyond it wait in the
  // engine's queue, where their time does not run.
  long max_host_connections = 6;
  // Of those, kept for pages (searches, page steps, files): look-ups and pictures that a site
  // answers slowly, or never, cannot hold up a search sent to the same site.
  long host_connections_for_pages = 2;
  // Over HTTP/2 a host's transfers share one connection; once a host is seen to speak it, this
  // many of them run at once (the streams servers commonly allow on one connection).
  std::size_t max_host_streams = 100;
  long max_total_connections = 128;
  // Bytes the bodies of all transfers in flight hold at most (files saved to disk aside); a
  // transfer whose body would pass it fails with kTooLarge. Of the shared half, `page_bytes`
  // only the transfers that are not pictures may use.
  std::size_t body_memory_bytes = kBodyMemoryBudget;
  std::size_t page_bytes = kPageShareOfBudget;
};

class TransferEngine {
 public:
  // Runs on the engine's thread when a transfer ends, with its result. Never runs for a
  // cancelled transfer that had not ended, nor after the engine is destroyed. It may start
  // other transfers; it must not wait for anything.
  using Done = std::function<void(FetchResult result)>;

  explicit TransferEngine(EngineLimits limits = {});
  // Drops every transfer, queued or running, and joins the thread; no Done runs afterwards.
  ~TransferEngine();
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;

  // Queues a GET of `address` (as FetchRaw takes it, redirects followed the same way) and
  // returns its id. Any thread may call it. A transfer that cannot start (a bad address, say)
  // ends at once with its failure.
  TransferId Start(std::string address, FetchOptions options, Done done,
                   TransferPriority priority = TransferPriority::kPage);

  // Drops the transfer: its Done does not run unless it had already ended. Any thread may call
  // it; an unknown or ended id is ignored.
  void Cancel(TransferId id);

  // Transfers queued or running now (for tests and measures).
  std::size_t Pending() const;

 private:
  struct Shared;
  void Run();

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace corvane
