#include "net/transfer_engine.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "net/body_budget.h"
#include "net/network_init.h"
#include "net/request_address.h"
#include "net/request_origin.h"
#include "net/transfer.h"

namespace corvane {

// What callers and the engine's thread share. Callers only queue calls and wake the thread;
// everything else belongs to the thread.
struct TransferEngine::Shared {
  struct Call {
    TransferId id = 0;
    bool cancel = false;
    std::string address;
    FetchOptions options;
    Done done;
    TransferPriority priority = TransferPriority::kPage;
  };

  EngineLimits limits;
  std::mutex mutex;
  std::condition_variable called;  // wakes the thread while it has no multi handle
  std::vector<Call> calls;
  bool stopping = false;
  // The thread's multi handle while it has one. The thread clears it under the mutex before it
  // frees the handle, and callers wake it only under the mutex, so no wake-up reaches a freed
  // handle (curl_multi_wakeup itself is safe from any thread and does not block).
  CURLM* multi = nullptr;
  TransferId last_id = 0;
  std::atomic<std::size_t> pending{0};

  void Queue(Call call, bool stop = false) {
    {
      const std::lock_guard lock(mutex);
      if (stop) {
        stopping = true;
      } else {
        calls.push_back(std::move(call));
      }
      if (multi != nullptr) curl_multi_wakeup(multi);
    }
    called.notify_one();
  }

  void SetMulti(CURLM* handle) {
    const std::lock_guard lock(mutex);
    multi = handle;
  }
};

namespace {

using Clock = std::chrono::steady_clock;

// A transfer that waits for a free place: no handle of the library yet.
struct Waiting {
  std::string address;
  FetchOptions options;
  TransferEngine::Done done;
  TransferPriority priority;
  std::string host;  // OriginKey of the address; empty when it has none (it fails at Begin)
};

// A transfer on the multi handle; the easy handle points back at it (CURLOPT_PRIVATE).
struct Running {
  Running(TransferId id, Waiting&& waiting)
      : id(id),
        transfer(waiting.address, std::move(waiting.options)),
        done(std::move(waiting.done)),
        priority(waiting.priority),
        host(std::move(waiting.host)) {}
  TransferId id;
  Transfer transfer;
  TransferEngine::Done done;
  TransferPriority priority;
  std::string host;
  // While it waits out a refusal: off the multi handle until then.
  std::optional<Clock::time_point> paused_until;
};

// The host of an address as the engine counts it; empty when the address cannot be read.
std::string HostOf(const std::string& address) {
  const std::optional<std::string> prepared = PrepareAddress(address);
  return prepared ? OriginKey(*prepared) : std::string();
}

// Runs a transfer's Done; a callback that throws must not take the engine down with it.
void Deliver(TransferEngine::Done& done, FetchResult result) {
  try {
    if (done) done(std::move(result));
  } catch (...) {
  }
}

struct ShareDeleter {
  void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

CURLM* NewMulti(const EngineLimits& limits) {
  CURLM* const multi = curl_multi_init();
  if (multi == nullptr) return nullptr;
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, limits.max_host_connections);
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, limits.max_total_connections);
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, limits.max_total_connections);
  curl_multi_setopt(multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  return multi;
}

// The sockets of the engine's connections, opened and closed through the callbacks below, so
// that the engine can see when a server has closed a connection that is kept for the next
// request. The library cannot always see it: over TLS the server's close_notify waits unread in
// front of its FIN, and the library takes a socket with bytes to read for a live one.
struct Sockets {
  std::unordered_set<curl_socket_t> open;

  // True when the peer of any socket has closed its side (or the socket failed). Only
  // meaningful while no transfer runs: every socket is then a kept connection, with nothing to
  // come from its server but its end.
  bool AnyClosedByPeer() const {
    std::vector<pollfd> fds;
    fds.reserve(open.size());
    for (const curl_socket_t fd : open) fds.push_back({fd, POLLRDHUP, 0});
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return false;
    return std::any_of(fds.begin(), fds.end(), [](const pollfd& p) {
      return (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
    });
  }
};

curl_socket_t OpenSocket(void* data, curlsocktype /*purpose*/, curl_sockaddr* address) {
  const curl_socket_t fd =
      ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd != CURL_SOCKET_BAD) {
    try {
      static_cast<Sockets*>(data)->open.insert(fd);
    } catch (const std::bad_alloc&) {
      ::close(fd);
      return CURL_SOCKET_BAD;
    }
  }
  return fd;
}

int CloseSocket(void* data, curl_socket_t fd) {
  static_cast<Sockets*>(data)->open.erase(fd);
  return ::close(fd);
}

}  // namespace

TransferEngine::TransferEngine(EngineLimits limits) : shared_(std::make_shared<Shared>()) {
  InitNetwork();
  shared_->limits = limits;
  worker_ = std::thread([this] { Run(); });
}

TransferEngine::~TransferEngine() {
  shared_->Queue({}, /*stop=*/true);
  worker_.join();
}

TransferId TransferEngine::Start(std::string address, FetchOptions options, Done done,
                                 TransferPriority priority) {
  TransferId id = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    id = ++shared_->last_id;
  }
  ++shared_->pending;
  shared_->Queue({id, false, std::move(address), std::move(options), std::move(done), priority});
  return id;
}

void TransferEngine::Cancel(TransferId id) {
  Shared::Call cancel;
  cancel.id = id;
  cancel.cancel = true;
  shared_->Queue(std::move(cancel));
}

std::size_t TransferEngine::Pending() const {
  return shared_->pending.load();
}

void TransferEngine::Run() {
  Shared& shared = *shared_;
  const EngineLimits& limits = shared.limits;
  // Connections stay in the multi handle's cache from one transfer to the next; names and TLS
  // sessions in the share handle, so a new connection to a known host skips those steps too.
  const std::unique_ptr<CURLSH, ShareDeleter> share(curl_share_init());
  if (share) {
    curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  // Outlives every connection: the multi handle closes its kept ones through it.
  Sockets sockets;
  const std::size_t places = std::max<std::size_t>(1, limits.max_running);
  const std::size_t own_bytes = limits.body_memory_bytes / 2 / places;
  BodyBudget budget(own_bytes, limits.body_memory_bytes - own_bytes * places, limits.page_bytes);
  CURLM* multi = NewMulti(limits);
  shared.SetMulti(multi);
  // Closes every kept connection, by starting a new multi handle: the library has no way to
  // close one alone.
  const auto drop_kept_connections = [&] {
    shared.SetMulti(nullptr);
    curl_multi_cleanup(multi);
    multi = NewMulti(limits);
    shared.SetMulti(multi);
  };

  std::map<TransferId, Waiting> waiting;
  constexpr int kPriorities = 3;
  std::deque<TransferId> queues[kPriorities];  // by priority; ids no longer in `waiting` skipped
  std::unordered_map<TransferId, std::unique_ptr<Running>> running;
  std::size_t running_of[kPriorities] = {};  // running transfers by priority
  const std::size_t share_of[kPriorities] = {limits.max_running, limits.max_running_lookups,
                                             limits.max_running_pictures};
  std::size_t paused = 0;  // running transfers that wait out a refusal
  // Running transfers by host, and the hosts seen to multiplex (HTTP/2): the per-host limit.
  std::unordered_map<std::string, std::size_t> running_to;
  std::unordered_set<std::string> multiplexing;
  const auto host_has_room = [&](const std::string& host, TransferPriority priority) {
    if (host.empty()) return true;
    const auto it = running_to.find(host);
    const std::size_t now = it == running_to.end() ? 0 : it->second;
    if (multiplexing.contains(host)) return now < std::max<std::size_t>(1, limits.max_host_streams);
    long room = limits.max_host_connections;
    if (priority != TransferPriority::kPage) room -= limits.host_connections_for_pages;
    return now < static_cast<std::size_t>(std::max(1L, room));
  };
  const auto forget = [&](const Running& ended) {
    --running_of[static_cast<int>(ended.priority)];
    if (ended.paused_until) --paused;
    if (auto it = running_to.find(ended.host); it != running_to.end() && --it->second == 0) {
      running_to.erase(it);
    }
  };

  const auto finish = [&](TransferId id, FetchResult result) {
    auto it = running.find(id);
    if (it == running.end()) return;
    std::unique_ptr<Running> ended = std::move(it->second);
    running.erase(it);
    long version = 0;
    if (!ended->host.empty() &&
        curl_easy_getinfo(ended->transfer.handle(), CURLINFO_HTTP_VERSION, &version) == CURLE_OK &&
        version >= CURL_HTTP_VERSION_2_0) {
      multiplexing.insert(ended->host);
    }
    curl_multi_remove_handle(multi, ended->transfer.handle());
    forget(*ended);
    --shared.pending;
    Deliver(ended->done, std::move(result));
  };
  const auto launch = [&] {
    for (int p = 0; p < kPriorities && running.size() < limits.max_running; ++p) {
      std::deque<TransferId>& queue = queues[p];
      // Transfers to a host at its limit keep their places in the queue for the next round.
      std::deque<TransferId> held_back;
      while (!queue.empty() && running.size() < limits.max_running && running_of[p] < share_of[p]) {
        const TransferId id = queue.front();
        queue.pop_front();
        auto found = waiting.find(id);
        if (found == waiting.end()) continue;  // cancelled while it waited
        if (!host_has_room(found->second.host, found->second.priority)) {
          held_back.push_back(id);
          continue;
        }
        Waiting w = std::move(found->second);
        waiting.erase(found);
        if (multi == nullptr) {
          --shared.pending;
          Deliver(w.done, FailedFetch(FetchError::kOther, "the HTTP library could not start"));
          continue;
        }
        auto started = std::make_unique<Running>(id, std::move(w));
        Transfer& transfer = started->transfer;
        const BudgetDraw draw = started->priority == TransferPriority::kPicture
                                    ? BudgetDraw::kOutsidePages
                                    : BudgetDraw::kWhole;
        if (std::optional<FetchResult> failed = transfer.Begin(share.get(), &budget, draw)) {
          --shared.pending;
          Deliver(started->done, std::move(*failed));
          continue;
        }
        curl_easy_setopt(transfer.handle(), CURLOPT_PRIVATE, started.get());
        curl_easy_setopt(transfer.handle(), CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
        curl_easy_setopt(transfer.handle(), CURLOPT_OPENSOCKETDATA, &sockets);
        curl_easy_setopt(transfer.handle(), CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
        curl_easy_setopt(transfer.handle(), CURLOPT_CLOSESOCKETDATA, &sockets);
        // Over HTTP/2 (https) transfers to one host share a connection rather than each
        // opening its own; plain http has no such choice, and waiting would cost a round trip.
        curl_easy_setopt(transfer.handle(), CURLOPT_PIPEWAIT,
                         transfer.url().starts_with("https:") ? 1L : 0L);
        if (curl_multi_add_handle(multi, transfer.handle()) != CURLM_OK) {
          --shared.pending;
          Deliver(started->done, FailedFetch(FetchError::kOther, "the transfer could not start"));
          continue;
        }
        ++running_of[p];
        ++running_to[started->host];
        running.emplace(id, std::move(started));
      }
      queue.insert(queue.begin(), held_back.begin(), held_back.end());
    }
  };
  // Puts back on the multi handle the transfers whose wait is over. Returns how long the
  // engine may sleep: zero when one went back, else the time until the next wait is over (at
  // most `longest`).
  const auto resume = [&](std::chrono::milliseconds longest) {
    const Clock::time_point now = Clock::now();
    std::chrono::milliseconds next = longest;
    std::vector<TransferId> stuck;
    for (auto& [id, run] : running) {
      if (!run->paused_until) continue;
      if (*run->paused_until > now) {
        next =
            std::min(next, std::chrono::ceil<std::chrono::milliseconds>(*run->paused_until - now));
        continue;
      }
      run->paused_until.reset();
      --paused;
      next = std::chrono::milliseconds(0);
      if (curl_multi_add_handle(multi, run->transfer.handle()) != CURLM_OK) stuck.push_back(id);
    }
    for (const TransferId id : stuck) {
      finish(id, FailedFetch(FetchError::kOther, "the transfer could not go on"));
    }
    return next;
  };

  for (;;) {
    std::vector<Shared::Call> calls;
    {
      std::unique_lock lock(shared.mutex);
      if (multi == nullptr) {
        shared.called.wait(lock, [&shared] { return shared.stopping || !shared.calls.empty(); });
      }
      if (shared.stopping) break;
      calls.swap(shared.calls);
    }
    for (Shared::Call& call : calls) {
      if (!call.cancel) {
        queues[static_cast<int>(call.priority)].push_back(call.id);
        std::string host = HostOf(call.address);
        waiting.emplace(call.id, Waiting{std::move(call.address), std::move(call.options),
                                         std::move(call.done), call.priority, std::move(host)});
        continue;
      }
      if (waiting.erase(call.id) > 0) {
        --shared.pending;
      } else if (auto it = running.find(call.id); it != running.end()) {
        curl_multi_remove_handle(multi, it->second->transfer.handle());
        forget(*it->second);
        running.erase(it);
        --shared.pending;
      }
    }
    launch();
    if (multi == nullptr) continue;

    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    bool ended = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Running* done = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
      if (done == nullptr) continue;
      const CURLcode code = message->data.result;
      std::optional<FetchResult> result = done->transfer.Continue(code);
      if (!result) {
        // A redirect or a retry: the same handle asks again, at once or after a refusal's wait
        // (off the multi handle meanwhile, holding no connection).
        curl_multi_remove_handle(multi, done->transfer.handle());
        if (done->transfer.Pause().count() > 0) {
          done->paused_until = Clock::now() + done->transfer.Pause();
          ++paused;
          continue;
        }
        if (curl_multi_add_handle(multi, done->transfer.handle()) == CURLM_OK) continue;
        result = FailedFetch(FetchError::kOther, "the transfer could not go on");
      }
      finish(done->id, std::move(*result));
      ended = true;
    }
    if (ended) {
      launch();
      continue;  // performs what was just started before waiting
    }
    // A connection its server has closed is not kept (the library would try it for the next
    // request): while nothing is on the multi handle, checked at every wake-up, at least once a
    // second.
    if (running.size() == paused && sockets.AnyClosedByPeer()) {
      drop_kept_connections();
      continue;
    }
    const std::chrono::milliseconds wait = resume(std::chrono::milliseconds(1000));
    if (wait.count() == 0) continue;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }

  // Stopping: every transfer is dropped without its Done.
  for (auto& [id, transfer] : running) curl_multi_remove_handle(multi, transfer->transfer.handle());
  running.clear();
  shared.pending = 0;
  shared.SetMulti(nullptr);
  if (multi != nullptr) curl_multi_cleanup(multi);
}

}  // namespace corvane
