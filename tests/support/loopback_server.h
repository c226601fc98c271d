// Test HTTP servers on 127.0.0.1: a server at a free port that serves from its own thread until
// it is destroyed, and a port where nothing listens.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace corvane::testing {

class LoopbackServer {
 public:
  using Routes = std::function<void(httplib::Server&)>;

  // Registers the routes, binds a free loopback port and starts serving. Throws when the port
  // cannot be bound or the server does not come up.
  explicit LoopbackServer(const Routes& routes)
      : LoopbackServer(std::make_unique<httplib::Server>(), routes) {}

  LoopbackServer(std::unique_ptr<httplib::Server> server, const Routes& routes)
      : server_(std::move(server)) {
    if (!server_->is_valid()) throw std::runtime_error("test server could not be set up");
    // A server thread held by an idle kept connection is free again after a second (routes may
    // set another time): a test with more connections than the server has threads does not wait
    // out the default five seconds, once per round of threads.
    server_->set_keep_alive_timeout(1);
    routes(*server_);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no free loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
      if (std::chrono::steady_clock::now() > deadline) {
        server_->stop();
        thread_.join();
        throw std::runtime_error("test server did not start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ~LoopbackServer() {
    server_->stop();
    thread_.join();
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }

  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(std::string_view path, std::string_view scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
};

// A loopback port with nothing listening on it: bound for a moment to learn a free number, then
// released. Throws when no socket can be made.
inline int ClosedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("no free loopback port");
  return ntohs(address.sin_port);
}

// Answers GETs of `pattern` with a fixed body and content type.
inline void ServeFixed(httplib::Server& server, const std::string& pattern,
                       const std::string& content_type, const std::string& body) {
  server.Get(pattern, [content_type, body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, content_type.c_str());
  });
}

}  // namespace corvane::testing
