// Kept connections that the server ends (after an idle time, after a number of requests, or
// under a request) never fail a request, and connections the server closed are not kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/fetch.h"
#include "net/transfer_engine.h"
#include "support/closing_server.h"
#include "support/eventually.h"
#include "support/loopback_server.h"
#include "support/tcp_states.h"

namespace corvane {
namespace {

using testing_support::Eventually;

using namespace std::chrono_literals;
using testing::LoopbackServer;

const std::string kCertificate =
    std::string(CORVANE_TEST_DATA) + "/../net/data/self_signed_cert.pem";
const std::string kKey = std::string(CORVANE_TEST_DATA) + "/../net/data/self_signed_key.pem";

struct Scheme {
  const char* name;
  bool tls;
};
constexpr Scheme kSchemes[] = {{"http", false}, {"https", true}};

// The fetch settings that trust the test certificate.
FetchOptions Trusting() {
  FetchOptions options;
  options.ca_file = kCertificate;
  return options;
}

// A site of /page/N answers whose server ends its connections as `tune` sets it up.
class Site {
 public:
  Site(bool tls, const std::function<void(httplib::Server&)>& tune)
      : tls_(tls),
        server_(tls ? std::make_unique<httplib::SSLServer>(kCertificate.c_str(), kKey.c_str())
                    : std::make_unique<httplib::Server>(),
                [&](httplib::Server& s) {
                  tune(s);
                  s.Get(R"(/page/(\d+))", [](const httplib::Request& q, httplib::Response& a) {
                    a.set_content("page " + std::string(q.matches[1]), "text/plain");
                  });
                }) {}
  std::string Url(int n) const {
    return server_.Url("/page/" + std::to_string(n), tls_ ? "https" : "http");
  }
  int port() const { return server_.port(); }

 private:
  bool tls_;
  LoopbackServer server_;
};

// Runs `count` transfers of `site` at once and returns their results.
std::vector<FetchResult> Wave(TransferEngine& engine, const Site& site, int count) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<FetchResult> results;
  for (int i = 0; i < count; ++i) {
    engine.Start(site.Url(i), Trusting(), [&](FetchResult result) {
      const std::lock_guard lock(mutex);
      results.push_back(std::move(result));
      arrived.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  arrived.wait_for(lock, 20s, [&] { return results.size() == static_cast<std::size_t>(count); });
  return results;
}

void ExpectAllAnswered(const std::vector<FetchResult>& results, int count) {
  ASSERT_EQ(results.size(), static_cast<std::size_t>(count));
  for (const FetchResult& result : results) {
    EXPECT_EQ(result.error, FetchError::kNone) << result.message;
    EXPECT_TRUE(result.body.starts_with("page ")) << result.body;
  }
}

const auto kIdleOneSecond = [](httplib::Server& s) { s.set_keep_alive_timeout(1); };

// A transfer that runs until the test ends, so that the engine is never idle.
class Busy {
 public:
  explicit Busy(TransferEngine& engine)
      : server_([this](httplib::Server& s) {
          s.Get("/hold", [this](const httplib::Request&, httplib::Response& a) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return released_flag_; });
            a.set_content("done", "text/plain");
          });
        }) {
    engine.Start(server_.Url("/hold"), {}, [](FetchResult) {});
  }
  ~Busy() {
    const std::lock_guard lock(mutex_);
    released_flag_ = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool released_flag_ = false;
  LoopbackServer server_;
};

TEST(KeptConnectionTest, RequestsOnConnectionsTheServerClosedSucceed) {
  constexpr int kCount = 8;
  for (const Scheme& scheme : kSchemes) {
    SCOPED_TRACE(scheme.name);
    Site site(scheme.tls, kIdleOneSecond);
    TransferEngine engine;
    const Busy busy(engine);
    ExpectAllAnswered(Wave(engine, site, kCount), kCount);
    ASSERT_TRUE(Eventually([&] { return testing::ServerConnectionsOpen(site.port()) == 0; }))
        << "the server closes its idle connections";
    ExpectAllAnswered(Wave(engine, site, kCount), kCount);
  }
}

TEST(KeptConnectionTest, ConnectionsTheServerClosedAreNotKept) {
  for (const Scheme& scheme : kSchemes) {
    SCOPED_TRACE(scheme.name);
    Site site(scheme.tls, kIdleOneSecond);
    TransferEngine engine;
    ExpectAllAnswered(Wave(engine, site, 6), 6);
    ASSERT_TRUE(Eventually([&] { return testing::ServerConnectionsOpen(site.port()) == 0; }));
    EXPECT_TRUE(Eventually([&] { return testing::ClientConnectionsHalfClosed(site.port()) == 0; }))
        << testing::ClientConnectionsHalfClosed(site.port()) << " closed connections still held";
    ExpectAllAnswered(Wave(engine, site, 6), 6);
  }
}

TEST(KeptConnectionTest, ServerThatEndsConnectionsAfterTwoRequests) {
  for (const Scheme& scheme : kSchemes) {
    SCOPED_TRACE(scheme.name);
    Site site(scheme.tls, [](httplib::Server& s) { s.set_keep_alive_max_count(2); });
    TransferEngine engine;
    for (int wave = 0; wave < 4; ++wave) ExpectAllAnswered(Wave(engine, site, 4), 4);
    EXPECT_EQ(Wave(engine, site, 1).at(0).error, FetchError::kNone);
  }
}

// A request that dies on a kept connection before any byte of its answer goes again, once; one
// whose answer had begun is not sent again. For the engine (the second request reuses the
// first one's connection) and for the blocking fetch (a redirect reuses the connection).
TEST(KeptConnectionTest, RetriesOnlyARequestWhoseAnswerHadNotBegun) {
  struct Case {
    const char* what;
    testing::KeptConnectionFault fault;
    FetchError error;
    int requests;  // the server reads
  } const cases[] = {
      {"closed unanswered", testing::KeptConnectionFault::kCloseUnanswered, FetchError::kNone, 3},
      {"closed mid-answer", testing::KeptConnectionFault::kCloseMidAnswer, FetchError::kBroken, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      testing::ClosingServer server(c.fault);
      TransferEngine engine;
      std::mutex mutex;
      std::condition_variable arrived;
      std::vector<FetchResult> results;
      const auto fetch = [&](const std::string& path) {
        engine.Start(server.Url(path), {}, [&](FetchResult result) {
          const std::lock_guard lock(mutex);
          results.push_back(std::move(result));
          arrived.notify_all();
        });
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, 20s, [&, n = results.size()] { return results.size() > n; });
      };
      fetch("/first");
      fetch("/page");
      ASSERT_EQ(results.size(), 2u);
      EXPECT_EQ(results[0].body, "/first");
      EXPECT_EQ(results[1].error, c.error) << results[1].message;
      if (c.error == FetchError::kNone) {
        EXPECT_EQ(results[1].body, "/page");
      }
      EXPECT_EQ(server.requests(), c.requests) << "engine";
    }
    {
      testing::ClosingServer server(c.fault);
      const FetchResult result = FetchRaw(server.Url("/redirect"));
      EXPECT_EQ(result.error, c.error) << result.message;
      if (c.error == FetchError::kNone) {
        EXPECT_EQ(result.body, "/page");
      }
      EXPECT_EQ(server.requests(), c.requests) << "blocking fetch";
    }
  }
}

}  // namespace
}  // namespace corvane
