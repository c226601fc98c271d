// The sample site's connections: the worker pool that serves them, which counts them, tells a
// connection's first request from the later ones and cuts idle kept-alive connections when the
// site stops. The HTTP library hands each accepted connection to the pool as one task that serves
// every request of that connection on one thread, so a task that begins is a connection opened.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

namespace corvane {

class Connections {
 public:
  Connections() = default;
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;

  // A factory for Server::new_task_queue: a pool of `threads` threads serving connections. This
  // object must outlive the server.
  std::function<httplib::TaskQueue*()> TaskQueueFactory(std::size_t threads);

  // Called from the server's request handler for every request: true for the first request of
  // its connection, false for the later ones.
  bool FirstRequest(const httplib::Request& request);

  // Connections accepted so far.
  std::uint64_t Accepted() const { return accepted_.load(std::memory_order_relaxed); }
  // Connections whose serving has ended (the socket is closed) so far.
  std::uint64_t Closed() const { return closed_.load(std::memory_order_relaxed); }

  // Shuts down every open connection that has had a request, so that the server's stop does not
  // wait out the keep-alive time of idle ones. Call after the server stops accepting.
  void CutAll();

  // True when the client of the connection the calling thread serves has closed it (known once
  // its first request has been seen).
  static bool ClientGone();

 private:
  class CountingQueue;

  void Forget(int descriptor);

  std::atomic<std::uint64_t> accepted_{0};
  std::atomic<std::uint64_t> closed_{0};
  std::mutex mutex_;
  std::set<int> descriptors_;  // our own duplicates of the open connections' sockets
};

}  // namespace corvane
