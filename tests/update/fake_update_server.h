// A loopback HTTP server whose answer for each path the test sets, for faults that the sample
// site cannot stage on one route alone (an error page for the archive only, an empty archive).
#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing_support {

class FakeUpdateServer {
 public:
  enum class Delivery {
    kWhole,
    kCutOff,  // announce the whole length, send half, then drop the connection
    kDrip,    // send kPiece bytes after each kPause: slow, but never stalled
    kStall,   // send kPiece bytes, then nothing more until the server stops
  };
  static constexpr std::size_t kPiece = 64 * 1024;
  static constexpr std::chrono::milliseconds kPause{100};

  struct Answer {
    int status = 200;
    std::string body;
    Delivery delivery = Delivery::kWhole;
  };

  FakeUpdateServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Answer answer{404, "<html><body>404 Not Found</body></html>"};
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request.path);
        if (auto it = answers_.find(request.path); it != answers_.end()) answer = it->second;
      }
      response.status = answer.status;
      if (answer.delivery == Delivery::kWhole) {
        response.set_content(answer.body, "application/octet-stream");
        return;
      }
      response.set_content_provider(answer.body.size(), "application/octet-stream",
                                    [this, body = answer.body, delivery = answer.delivery](
                                        std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      return Deliver(body, delivery, offset, sink);
                                    });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
    // stop() is lost on a server that is not running yet, so wait until it runs.
    while (!server_.is_running() && !finished_) std::this_thread::yield();
  }
  ~FakeUpdateServer() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  FakeUpdateServer(const FakeUpdateServer&) = delete;
  FakeUpdateServer& operator=(const FakeUpdateServer&) = delete;

  bool started() const { return port_ > 0; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  std::vector<std::string> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Sends the part of `body` from `offset` that `delivery` allows; false ends the answer.
  bool Deliver(const std::string& body, Delivery delivery, std::size_t offset,
               httplib::DataSink& sink) {
    switch (delivery) {
      case Delivery::kCutOff:
        sink.write(body.data(), body.size() / 2);
        return false;  // abandons the answer: the connection closes short
      case Delivery::kDrip:
        std::this_thread::sleep_for(kPause);
        return sink.write(body.data() + offset, std::min(kPiece, body.size() - offset));
      case Delivery::kStall:
        if (offset == 0) return sink.write(body.data(), std::min(kPiece, body.size()));
        for (int waited = 0; !stopping_ && waited < 1000; ++waited) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
      case Delivery::kWhole:
        break;
    }
    return false;
  }

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
};

}  // namespace corvane::testing_support
