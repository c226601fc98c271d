// A loopback HTTP/1.1 server, written on plain sockets, that answers the first request on each
// connection and lets a later request on the same connection meet a fault: the way servers end
// kept connections under a client's feet.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

enum class KeptConnectionFault {
  kCloseUnanswered,  // reads the request and closes the connection without a word
  kCloseMidAnswer,   // sends the head and a part of the body, then closes
};

class ClosingServer {
 public:
  // A path starting with "/redirect" answers 302 to "/page"; any other path answers 200 with
  // the path as body. Throws when no loopback port can be had.
  explicit ClosingServer(KeptConnectionFault fault) : fault_(fault) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(stop_) != 0) {
      throw std::runtime_error("no loopback port for the closing server");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ClosingServer() {
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  ClosingServer(const ClosingServer&) = delete;
  ClosingServer& operator=(const ClosingServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Requests read so far, answered or not.
  int requests() const { return requests_; }

 private:
  struct Connection {
    std::string pending;  // bytes read, not yet a whole request
    int answered = 0;
  };

  void Serve() {
    std::map<int, Connection> connections;
    for (;;) {
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const auto& [fd, c] : connections) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) break;
      if ((fds[1].revents & POLLIN) != 0) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) connections[fd] = {};
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        const int fd = fds[i].fd;
        if (!Read(fd, connections[fd])) {
          ::close(fd);
          connections.erase(fd);
        }
      }
    }
    for (const auto& [fd, c] : connections) ::close(fd);
  }

  // Takes what arrived on `fd` and answers each whole request. False once the connection is to
  // be closed.
  bool Read(int fd, Connection& connection) {
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    connection.pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = connection.pending.find("\r\n\r\n")) != std::string::npos;) {
      const std::string head = connection.pending.substr(0, end);
      connection.pending.erase(0, end + 4);
      ++requests_;
      if (connection.answered++ > 0) {
        if (fault_ == KeptConnectionFault::kCloseMidAnswer) {
          Send(fd,
               "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nContent-Type: text/plain\r\n\r\npart");
        }
        return false;
      }
      const std::size_t path_start = head.find(' ') + 1;
      const std::string path = head.substr(path_start, head.find(' ', path_start) - path_start);
      if (path.starts_with("/redirect")) {
        Send(fd, "HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Length: 0\r\n\r\n");
      } else {
        Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) +
                     "\r\nContent-Type: text/plain\r\n\r\n" + path);
      }
    }
    return true;
  }

  static void Send(int fd, const std::string& bytes) {
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  KeptConnectionFault fault_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> requests_ = 0;
  std::thread thread_;
};

}  // namespace corvane::testing
