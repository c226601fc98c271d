// A loopback server that answers every request with one chosen fault, for the hostile-server
// tests of the sources and of the update check. Paths given to Serve() answer normally.
#pragma once

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/loopback_server.h"
#include "text/codepage.h"

namespace corvane::testing {

enum class ServerFault {
  kNone,
  kNeverAnswers,       // accepts the connection and never says a word
  kHangs,              // reads the request and never answers it (paths given to Serve() answer)
  kRefused,            // nothing listens on the port
  kDripsAByteASecond,  // sends the body one byte a second
  kCutsOff,            // announces the whole length, sends half, closes
  kFarOverTheCap,      // streams bytes without end (64 MB at most)
  kRedirectLoop,       // every path redirects to itself
  kRedirectToFile,     // redirects to file:///etc/passwd
  kRedirectToFtp,      // redirects to an ftp: address
  kUnknownCharset,     // the body, declared in a charset nobody knows
  kWrongCharset,       // the body re-encoded in GBK but declared UTF-8
  kInvalidBytes,  // bytes that are no UTF-8 in the body after every kMarkedWord, declared UTF-8
  kNotFound,      // 404 with an HTML error page
  kServerError,   // 500 with an HTML error page
};

// A port that takes connections (the kernel completes them) but never reads or answers.
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no silent loopback port");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The word after which kInvalidBytes puts its bad sequences: use it in the texts of the body.
inline constexpr std::string_view kMarkedWord = "dress";

class HostileServer {
 public:
  // Every path not given to Serve() answers `body` (as `content_type`, UTF-8) with `fault`.
  HostileServer(ServerFault fault, std::string body,
                std::string content_type = "text/html; charset=utf-8")
      : fault_(fault), body_(std::move(body)), content_type_(std::move(content_type)) {
    if (fault_ == ServerFault::kNeverAnswers) {
      silent_ = std::make_unique<SilentPort>();
      port_ = silent_->port();
    } else if (fault_ == ServerFault::kRefused) {
      port_ = ClosedLoopbackPort();
    } else {
      server_ = std::make_unique<LoopbackServer>([this](httplib::Server& s) {
        s.Get(".*",
              [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
      });
      port_ = server_->port();
    }
  }
  ~HostileServer() { stopping_ = true; }  // lets a dripping answer end before the server stops

  // `path` answers `body` with status 200, whatever the fault.
  void Serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    healthy_[path] = std::move(body);
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_; }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    ++requests_;
    {
      std::lock_guard lock(mutex_);
      if (auto it = healthy_.find(req.path); it != healthy_.end()) {
        res.set_content(it->second, "text/plain");
        return;
      }
    }
    auto body = std::make_shared<std::string>(body_);
    std::string type = content_type_;
    switch (fault_) {
      case ServerFault::kHangs:
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
      case ServerFault::kDripsAByteASecond:
        res.set_content_provider(body->size(), type,
                                 [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                   for (int i = 0; i < 100 && !stopping_; ++i) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                   }
                                   return !stopping_ && sink.write(body->data() + offset, 1);
                                 });
        return;
      case ServerFault::kCutsOff:
        res.set_content_provider(body->size(), type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   const size_t half = body->size() / 2;
                                   if (offset < half)
                                     sink.write(body->data() + offset, half - offset);
                                   return false;
                                 });
        return;
      case ServerFault::kFarOverTheCap:
        res.set_chunked_content_provider(
            type, [this, body](size_t offset, httplib::DataSink& sink) {
              static const std::string block(64 * 1024, 'x');
              if (stopping_ || offset >= (64u << 20)) return false;
              return sink.write(offset == 0 ? body->data() : block.data(),
                                offset == 0 ? body->size() : block.size());
            });
        return;
      case ServerFault::kRedirectLoop:
        res.set_redirect(req.path);
        return;
      case ServerFault::kRedirectToFile:
        res.set_redirect("file:///etc/passwd");
        return;
      case ServerFault::kRedirectToFtp:
        res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/");
        return;
      case ServerFault::kUnknownCharset:
        type = "text/html; charset=x-no-such-charset";
        break;
      case ServerFault::kWrongCharset:
        *body = Utf8ToGbk(*body).bytes();
        break;
      case ServerFault::kInvalidBytes:
        for (size_t at = 0; (at = body->find(kMarkedWord, at)) != std::string::npos;) {
          at += kMarkedWord.size();
          body->insert(at, "\xFF\xC0\x80\xED\xA0\x80");  // a stray byte, overlong, surrogate
        }
        break;
      case ServerFault::kNotFound:
      case ServerFault::kServerError:
        res.status = fault_ == ServerFault::kNotFound ? 404 : 500;
        *body = "<html><body><h1>" + std::to_string(res.status) + "</h1></body></html>";
        break;
      default:
        break;
    }
    res.set_content(*body, type);
  }

  ServerFault fault_;
  std::string body_;
  std::string content_type_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> requests_ = 0;
  std::mutex mutex_;
  std::map<std::string, std::string> healthy_;
  std::unique_ptr<SilentPort> silent_;
  std::unique_ptr<LoopbackServer> server_;
  int port_ = 0;
};

}  // namespace corvane::testing
