#include "samplesite/connections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace corvane {
namespace {

// The connection the calling pool thread serves: the requests taken on it and our duplicate of
// its socket (-1 until its first request finds it). Kept per thread, the count needs no table of
// connections and cannot mistake a new connection from a reused client port for an old one.
struct ThreadConnection {
  std::uint64_t requests = 0;
  int descriptor = -1;
};
thread_local ThreadConnection current;

// True when `fd` is a TCP socket from 127.0.0.1:`local_port` to a peer on `remote_port`.
bool IsConnection(int fd, int local_port, int remote_port) {
  sockaddr_in local{}, peer{};
  socklen_t local_size = sizeof local, peer_size = sizeof peer;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) == 0 &&
         local.sin_family == AF_INET && ntohs(local.sin_port) == local_port &&
         ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0 &&
         peer.sin_family == AF_INET && ntohs(peer.sin_port) == remote_port;
}

// A duplicate of the socket of the connection from `remote_port` to `local_port`, or -1. The
// library does not say which descriptor serves a request, so the process's descriptors are
// searched; only the accepted socket has both ends. The duplicate is checked again, as the
// descriptor found may have been closed and reused in between.
int DuplicateConnectionSocket(int local_port, int remote_port) {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(folder)) continue;
    if (!IsConnection(static_cast<int>(fd), local_port, remote_port)) continue;
    found = ::dup(static_cast<int>(fd));
    if (found >= 0 && !IsConnection(found, local_port, remote_port)) {
      ::close(found);
      found = -1;
    }
    if (found >= 0) break;
  }
  ::closedir(folder);
  return found;
}

}  // namespace

class Connections::CountingQueue : public httplib::TaskQueue {
 public:
  CountingQueue(Connections& owner, std::size_t threads) : owner_(owner), pool_(threads) {}

  void enqueue(std::function<void()> serve_connection) override {
    owner_.accepted_.fetch_add(1, std::memory_order_relaxed);
    pool_.enqueue([this, serve = std::move(serve_connection)] {
      current = {};
      serve();
      if (current.descriptor >= 0) owner_.Forget(current.descriptor);
      current = {};
      owner_.closed_.fetch_add(1, std::memory_order_relaxed);
    });
  }

  void shutdown() override { pool_.shutdown(); }

 private:
  Connections& owner_;
  httplib::ThreadPool pool_;
};

std::function<httplib::TaskQueue*()> Connections::TaskQueueFactory(std::size_t threads) {
  return [this, threads]() -> httplib::TaskQueue* { return new CountingQueue(*this, threads); };
}

bool Connections::FirstRequest(const httplib::Request& request) {
  if (current.requests++ > 0) return false;
  const int descriptor = DuplicateConnectionSocket(request.local_port, request.remote_port);
  if (descriptor >= 0) {
    std::lock_guard lock(mutex_);
    descriptors_.insert(descriptor);
    current.descriptor = descriptor;
  }
  return true;
}

bool Connections::ClientGone() {
  if (current.descriptor < 0) return false;
  pollfd watched{current.descriptor, POLLRDHUP, 0};
  return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void Connections::CutAll() {
  std::lock_guard lock(mutex_);
  // Shut down, not closed: the serving thread still holds the socket, and wakes to its end.
  for (int descriptor : descriptors_) ::shutdown(descriptor, SHUT_RDWR);
}

void Connections::Forget(int descriptor) {
  std::lock_guard lock(mutex_);
  descriptors_.erase(descriptor);
  ::close(descriptor);
}

}  // namespace corvane
