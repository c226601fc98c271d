// The transfer engine against a web server nobody here wrote (Debian's nginx, started by the test):
// HTTP/2 over one connection, HTTP/1.1 over no more than six, connections the server closes after
// three requests or two idle seconds, and refusals with Retry-After.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "net/transfer_engine.h"
#include "support/eventually.h"
#include "support/nginx_server.h"
#include "support/tcp_states.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::NginxServer;
using testing::NginxSettings;
using testing_support::Eventually;

// Starts `count` GETs of `url(i)` at once and waits for all their results, in start order.
template <typename Url>
std::vector<FetchResult> FetchAll(TransferEngine& engine, const FetchOptions& options, int count,
                                  Url url) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<FetchResult> results(count);
  int in = 0;
  for (int i = 0; i < count; ++i) {
    engine.Start(url(i), options, [&, i](FetchResult result) {
      const std::lock_guard lock(mutex);
      results[i] = std::move(result);
      ++in;
      arrived.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  arrived.wait_for(lock, 60s, [&] { return in == count; });
  EXPECT_EQ(in, count);
  return results;
}

class RealServerTest : public ::testing::Test {
 protected:
  void Start(NginxSettings settings = {}) {
    nginx_ = std::make_unique<NginxServer>(std::move(settings));
    if (!nginx_->Ready()) GTEST_SKIP() << nginx_->Why();
    options_.ca_file = nginx_->CertificateFile();
    options_.no_proxy = "127.0.0.1";
  }
  void ExpectPages(const std::vector<FetchResult>& results, const std::string& prefix) {
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].error, FetchError::kNone) << i << ": " << results[i].message;
      EXPECT_EQ(results[i].body, "page " + prefix + std::to_string(i));
    }
  }

  std::unique_ptr<NginxServer> nginx_;
  FetchOptions options_;
};

// A site that keeps its connections: a browser's share over HTTP/1.1, one connection over HTTP/2.
TEST_F(RealServerTest, OpensSixConnectionsOverHttp1AndOneOverHttp2) {
  Start({.upstream = {}, .keepalive_requests = 1000, .keepalive_seconds = 60});
  TransferEngine engine;
  ExpectPages(FetchAll(engine, options_, 30,
                       [&](int i) { return nginx_->PlainUrl("/page/a" + std::to_string(i)); }),
              "/page/a");
  ExpectPages(FetchAll(engine, options_, 30,
                       [&](int i) { return nginx_->Url("/page/b" + std::to_string(i)); }),
              "/page/b");
  ASSERT_TRUE(Eventually([&] { return nginx_->Requests("/page/") == 60; }));
  EXPECT_LE(nginx_->Connections("/page/a").size(), 6u);
  EXPECT_EQ(nginx_->Connections("/page/b").size(), 1u);
  for (const NginxServer::Logged& line : nginx_->Log()) {
    EXPECT_EQ(line.proto, line.uri.starts_with("/page/b") ? "HTTP/2.0" : "HTTP/1.1") << line.uri;
  }
}

// The server ends each connection after three requests and any after two idle seconds; no
// request fails for it, in a wave or after a pause.
TEST_F(RealServerTest, NoRequestFailsWhenTheServerClosesConnections) {
  Start();
  TransferEngine engine;
  for (const bool http2 : {true, false}) {
    SCOPED_TRACE(http2 ? "HTTP/2" : "HTTP/1.1");
    const auto url = [&](const std::string& path) {
      return http2 ? nginx_->Url(path) : nginx_->PlainUrl(path);
    };
    const std::string wave = http2 ? "/page/w2-" : "/page/w1-";
    ExpectPages(
        FetchAll(engine, options_, 20, [&](int i) { return url(wave + std::to_string(i)); }), wave);
    // Every connection the server kept is closed by it once idle.
    ASSERT_TRUE(Eventually([&] {
      return testing::ServerConnectionsOpen(http2 ? nginx_->port() : nginx_->plain_port()) == 0;
    }));
    const std::string after = http2 ? "/page/p2-" : "/page/p1-";
    ExpectPages(
        FetchAll(engine, options_, 4, [&](int i) { return url(after + std::to_string(i)); }),
        after);
  }
}

TEST_F(RealServerTest, WaitsOutAShortRetryAfterOnceAndNamesALongOne) {
  Start();
  TransferEngine engine;
  std::mutex mutex;
  std::vector<long> told;
  FetchOptions options = options_;
  options.on_wait = [&](long seconds) {
    const std::lock_guard lock(mutex);
    told.push_back(seconds);
  };
  const std::vector<FetchResult> results = FetchAll(engine, options, 2, [&](int i) {
    return nginx_->Url(i == 0 ? "/busy/one" : "/unavailable/one");
  });
  EXPECT_EQ(results[0].error, FetchError::kBusy) << results[0].message;
  EXPECT_EQ(results[0].status, 429);
  EXPECT_EQ(results[0].wait_s, 1);
  EXPECT_EQ(results[1].error, FetchError::kBusy) << results[1].message;
  EXPECT_EQ(results[1].status, 503);
  EXPECT_EQ(results[1].wait_s, 60);
  EXPECT_NE(results[1].message.find("60 s"), std::string::npos) << results[1].message;
  ASSERT_TRUE(Eventually([&] { return nginx_->Requests("/") == 3; }));
  EXPECT_EQ(nginx_->Requests("/busy/"), 2) << "asked once more after the wait, no more";
  EXPECT_EQ(nginx_->Requests("/unavailable/"), 1) << "a minute is not waited for";
  const std::lock_guard lock(mutex);
  EXPECT_EQ(told, std::vector<long>{1});
}

}  // namespace
}  // namespace corvane
