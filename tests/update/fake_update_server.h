// A loopback HTTP server whose answer for each path the test sets, for faults that the sample
// site cannot stage on one route alone (an error page for the archive only, an empty archive).
#pragma once

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing_support {

class FakeUpdateServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool cut_off = false;  // announce the whole length, send half, then drop the connection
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
      if (!answer.cut_off) {
        response.set_content(answer.body, "application/octet-stream");
        return;
      }
      response.set_content_provider(
          answer.body.size(), "application/octet-stream",
          [body = answer.body](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size() / 2);
            return false;  // abandons the answer: the connection closes short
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
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
};

}  // namespace corvane::testing_support
