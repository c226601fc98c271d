// The transfer engine: many transfers at once over kept connections, pages ahead of pictures,
// no more connections to one host than a browser opens, refusals waited out once, and
// cancellation that is immediate and final.
#include "net/transfer_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/transfer_scope.h"
#include "support/eventually.h"
#include "support/loopback_server.h"
#include "support/tcp_states.h"

namespace corvane {
namespace {

using testing_support::Eventually;

using namespace std::chrono_literals;
using testing::LoopbackServer;

// Results handed in by the engine's thread, waited for by the test.
class Inbox {
 public:
  TransferEngine::Done Slot(std::string name) {
    return [this, name](FetchResult result) {
      const std::lock_guard lock(mutex_);
      order_.push_back(name);
      results_.push_back(std::move(result));
      arrived_.notify_all();
    };
  }
  // True when `count` results have arrived within ten seconds.
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, 10s, [&] { return results_.size() >= count; });
  }
  std::vector<std::string> Order() {
    const std::lock_guard lock(mutex_);
    return order_;
  }
  std::vector<FetchResult> Results() {
    const std::lock_guard lock(mutex_);
    return results_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> order_;
  std::vector<FetchResult> results_;
};

// A server whose /hold requests wait until the test lets them go (or it goes), whose /slow
// requests take 100 ms, and that notes the client port of every request (one per connection).
class Site {
 public:
  Site()
      : server_([this](httplib::Server& s) {
          s.Get("/hold", [this](const httplib::Request& request, httplib::Response& response) {
            Note(request);
            std::unique_lock lock(mutex_);
            ++held_;
            released_.wait(lock, [this] { return released_flag_; });
            ++let_go_;
            response.set_content("late", "text/plain");
          });
          s.Get(R"(/slow/(\d+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                  Note(request);
                  std::this_thread::sleep_for(100ms);
                  response.set_content("slow " + std::string(request.matches[1]), "text/plain");
                });
          s.Get(R"(/page/(\d+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                  Note(request);
                  response.set_content("page " + std::string(request.matches[1]), "text/plain");
                });
          s.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/page/7");
          });
        }) {}
  ~Site() { Release(); }

  std::string Url(const std::string& path) const { return server_.Url(path); }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_flag_ = true;
    released_.notify_all();
  }
  int Held() {
    const std::lock_guard lock(mutex_);
    return held_;
  }
  // The /hold requests answered after Release (their answers on the way out).
  int LetGo() {
    const std::lock_guard lock(mutex_);
    return let_go_;
  }
  std::set<int> Ports() {
    const std::lock_guard lock(mutex_);
    return ports_;
  }
  int Requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Note(const httplib::Request& request) {
    const std::lock_guard lock(mutex_);
    ports_.insert(request.remote_port);
    ++requests_;
  }

  std::mutex mutex_;
  std::condition_variable released_;
  bool released_flag_ = false;
  int held_ = 0;
  int let_go_ = 0;
  int requests_ = 0;
  std::set<int> ports_;
  LoopbackServer server_;
};

// After `site` has answered its `held` /hold requests: a last page goes through `engine`, and
// what `inbox` then holds is `before` and that page. An answer of a cancelled transfer is on its
// way before the page is even asked for, so it would come in first.
void ExpectOnlyAfterTheHeldAnswers(Site& site, int held, TransferEngine& engine, Inbox& inbox,
                                   std::vector<std::string> before) {
  ASSERT_TRUE(Eventually([&] { return site.LetGo() == held; }));
  engine.Start(site.Url("/page/3"), {}, inbox.Slot("last"));
  ASSERT_TRUE(inbox.WaitFor(before.size() + 1));
  before.push_back("last");
  EXPECT_EQ(inbox.Order(), before);
}

TEST(TransferEngineTest, RunsManyAtOnceAndKeepsTheirConnectionsForTheNextWave) {
  Site site;
  TransferEngine engine;
  Inbox inbox;
  constexpr int kWave = 4;  // the server serves 8 connections at once
  for (int i = 0; i < kWave; ++i) {
    engine.Start(site.Url("/slow/" + std::to_string(i)), {}, inbox.Slot("first"));
  }
  ASSERT_TRUE(inbox.WaitFor(kWave));
  const std::set<int> first_ports = site.Ports();
  EXPECT_GT(first_ports.size(), 1u) << "a wave goes out side by side, not one after another";
  for (int i = 0; i < kWave; ++i) {
    engine.Start(site.Url("/slow/" + std::to_string(i)), {}, inbox.Slot("second"));
  }
  ASSERT_TRUE(inbox.WaitFor(2 * kWave));
  EXPECT_EQ(site.Ports(), first_ports) << "the second wave reuses the first one's connections";
  for (const FetchResult& result : inbox.Results()) {
    EXPECT_EQ(result.error, FetchError::kNone) << result.message;
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.body.starts_with("slow "));
  }
  EXPECT_EQ(engine.Pending(), 0u);
}

TEST(TransferEngineTest, FollowsRedirectsAndReportsFailuresLikeTheBlockingFetch) {
  Site site;
  TransferEngine engine;
  Inbox inbox;
  engine.Start(site.Url("/moved"), {}, inbox.Slot("moved"));
  ASSERT_TRUE(inbox.WaitFor(1));
  engine.Start("ftp://127.0.0.1/file", {}, inbox.Slot("bad"));
  ASSERT_TRUE(inbox.WaitFor(2));
  engine.Start("http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort()) + "/", {},
               inbox.Slot("closed"));
  ASSERT_TRUE(inbox.WaitFor(3));
  const std::vector<FetchResult> results = inbox.Results();
  EXPECT_EQ(results[0].body, "page 7");
  EXPECT_EQ(results[1].error, FetchError::kBadAddress);
  EXPECT_EQ(results[2].error, FetchError::kRefused);
}

TEST(TransferEngineTest, ACancelledTransferNeverReportsAndFreesItsPlace) {
  Site site;
  EngineLimits limits;
  limits.max_running = 2;
  TransferEngine engine(limits);
  Inbox inbox;
  const TransferId running = engine.Start(site.Url("/hold"), {}, inbox.Slot("running"));
  const TransferId other = engine.Start(site.Url("/hold"), {}, inbox.Slot("other"));
  const TransferId queued = engine.Start(site.Url("/page/1"), {}, inbox.Slot("queued"));
  ASSERT_TRUE(Eventually([&] { return site.Held() == 2; }));
  engine.Cancel(queued);
  engine.Cancel(running);
  engine.Cancel(other);
  ASSERT_TRUE(Eventually([&] { return engine.Pending() == 0; }));
  // The places are free again: a new transfer runs at once although the old requests still hang.
  engine.Start(site.Url("/page/2"), {}, inbox.Slot("after"));
  ASSERT_TRUE(inbox.WaitFor(1));
  site.Release();
  ExpectOnlyAfterTheHeldAnswers(site, 2, engine, inbox, {"after"});
}

TEST(TransferEngineTest, PagesGoAheadOfWaitingPictures) {
  Site site;
  EngineLimits limits;
  limits.max_running = 4;
  limits.max_running_pictures = 1;
  TransferEngine engine(limits);
  Inbox inbox;
  for (int i = 0; i < 5; ++i) {
    engine.Start(site.Url("/slow/" + std::to_string(i)), {}, inbox.Slot("picture"),
                 TransferPriority::kPicture);
  }
  engine.Start(site.Url("/page/1"), {}, inbox.Slot("page"));
  ASSERT_TRUE(inbox.WaitFor(6));
  const std::vector<std::string> order = inbox.Order();
  EXPECT_LT(std::find(order.begin(), order.end(), "page") - order.begin(), 2)
      << "the page waits for no more than the picture already running";
}

TEST(TransferEngineTest, GoesAwayAtOnceWithTransfersThatNeverEnd) {
  Site site;
  Inbox inbox;
  {
    TransferEngine engine;
    for (int i = 0; i < 6; ++i) engine.Start(site.Url("/hold"), {}, inbox.Slot("held"));
    ASSERT_TRUE(Eventually([&] { return site.Held() == 6; }));
  }  // returns without waiting for the server, which holds every request still
  site.Release();
  ASSERT_TRUE(Eventually([&] { return site.LetGo() == 6; }));
  EXPECT_TRUE(inbox.Order().empty()) << "nothing is reported after the engine is gone";
}

TEST(TransferScopeTest, CancelsWhatItStartedAndNothingElse) {
  Site site;
  TransferEngine engine;
  Inbox inbox;
  engine.Start(site.Url("/hold"), {}, inbox.Slot("outside"));
  {
    TransferScope scope(engine);
    scope.Start(site.Url("/hold"), {}, inbox.Slot("inside"));
    scope.Start(site.Url("/hold"), {}, inbox.Slot("inside"));
    ASSERT_TRUE(Eventually([&] { return site.Held() == 3; }));
  }
  ASSERT_TRUE(Eventually([&] { return engine.Pending() == 1; }));
  site.Release();
  ASSERT_TRUE(inbox.WaitFor(1));
  ExpectOnlyAfterTheHeldAnswers(site, 3, engine, inbox, {"outside"});
}

TEST(TransferEngineTest, APageGoesOutAtOnceBehindManySlowLookUps) {
  Site lookups;  // holds every look-up until the test ends
  Site pages;
  EngineLimits limits;
  limits.max_running = 8;
  limits.max_running_lookups = 4;
  Inbox inbox;  // outlives the engine
  TransferEngine engine(limits);
  for (int i = 0; i < 12; ++i) {
    engine.Start(lookups.Url("/hold"), {}, inbox.Slot("look-up"), TransferPriority::kLookUp);
  }
  ASSERT_TRUE(Eventually([&] { return lookups.Held() == 4; }));
  engine.Start(pages.Url("/page/1"), {}, inbox.Slot("page"));
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_EQ(inbox.Order(), std::vector<std::string>{"page"});
  EXPECT_EQ(lookups.Held(), 4) << "the waiting look-ups still wait";
}

// Endless answers at once share one memory budget: each fails, saying so, once the budget is
// spent, while an ordinary page among them arrives whole.
TEST(TransferEngineTest, BodiesInFlightShareOneMemoryBudget) {
  testing::LoopbackServer endless([](httplib::Server& s) {
    s.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      // Not a text type, which the server would compress.
      response.set_chunked_content_provider(
          "application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            return offset < (64u << 20) && sink.write(block.data(), block.size());
          });
    });
  });
  const std::string page(100 * 1024, 'p');
  testing::LoopbackServer ordinary(
      [&](httplib::Server& s) { testing::ServeFixed(s, "/page", "text/plain", page); });
  EngineLimits limits;
  limits.max_running = 8;
  limits.body_memory_bytes = 2u << 20;  // 128 KiB each, 1 MiB shared
  Inbox inbox;                          // outlives the engine
  TransferEngine engine(limits);
  constexpr int kEndless = 6;
  for (int i = 0; i < kEndless; ++i)
    engine.Start(endless.Url("/endless"), {}, inbox.Slot("endless"));
  engine.Start(ordinary.Url("/page"), {}, inbox.Slot("page"));
  ASSERT_TRUE(inbox.WaitFor(kEndless + 1));
  const std::vector<std::string> order = inbox.Order();
  const std::vector<FetchResult> results = inbox.Results();
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (order[i] == "page") {
      EXPECT_EQ(results[i].error, FetchError::kNone) << results[i].message;
      EXPECT_EQ(results[i].body, page);
    } else {
      EXPECT_EQ(results[i].error, FetchError::kTooLarge);
      EXPECT_NE(results[i].message.find("memory"), std::string::npos) << results[i].message;
      EXPECT_TRUE(results[i].body.empty());
    }
  }
}

// Callers on other threads wake the engine while it replaces its multi handle (to close kept
// connections that the server ended): no wake-up may reach the freed handle. The ThreadSanitizer
// run of the test command sees any that does.
TEST(TransferEngineTest, CallersWakeItSafelyWhileItClosesEndedConnections) {
  testing::LoopbackServer server([](httplib::Server& s) {
    s.set_keep_alive_timeout(1);
    testing::ServeFixed(s, "/page", "text/plain", "page");
  });
  Inbox inbox;  // outlives the engine
  TransferEngine engine;
  for (int i = 0; i < 4; ++i) engine.Start(server.Url("/page"), {}, inbox.Slot("page"));
  ASSERT_TRUE(inbox.WaitFor(4));
  std::atomic<bool> stop = false;
  std::thread caller([&] {
    while (!stop) engine.Cancel(0);
  });
  EXPECT_TRUE(Eventually([&] {
    return testing::ServerConnectionsOpen(server.port()) == 0 &&
           testing::ClientConnectionsHalfClosed(server.port()) == 0;
  }));
  stop = true;
  caller.join();
}

// A shopper's program opens no more connections to one site than a browser does; transfers to
// it beyond those wait in the engine, and another host's transfer goes out at once meanwhile.
TEST(TransferEngineTest, OpensAtMostSixConnectionsToAHost) {
  Site busy;
  Site other;
  Inbox inbox;  // outlives the engine
  TransferEngine engine;
  constexpr int kMany = 20;
  for (int i = 0; i < kMany; ++i) engine.Start(busy.Url("/hold"), {}, inbox.Slot("held"));
  ASSERT_TRUE(Eventually([&] { return busy.Held() == 6; }));
  engine.Start(other.Url("/page/1"), {}, inbox.Slot("other"));
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_EQ(inbox.Order(), std::vector<std::string>{"other"});
  busy.Release();
  ASSERT_TRUE(inbox.WaitFor(kMany + 1));
  EXPECT_LE(busy.Ports().size(), 6u) << "one connection per place, reused by those that waited";
  for (const FetchResult& result : inbox.Results()) {
    EXPECT_EQ(result.error, FetchError::kNone) << result.message;
  }
}

// Look-ups that a site never answers hold no more of its connections than leave a search to it
// two places.
TEST(TransferEngineTest, LookUpsThatHangLeaveASearchToTheSameHostItsPlace) {
  Site site;
  Inbox inbox;  // outlives the engine
  TransferEngine engine;
  for (int i = 0; i < 10; ++i) {
    engine.Start(site.Url("/hold"), {}, inbox.Slot("look-up"), TransferPriority::kLookUp);
  }
  ASSERT_TRUE(Eventually([&] { return site.Held() == 4; }));
  engine.Start(site.Url("/page/1"), {}, inbox.Slot("page"));
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_EQ(inbox.Order(), std::vector<std::string>{"page"});
  EXPECT_EQ(site.Held(), 4) << "the waiting look-ups still wait";
}

// A site that refuses with 429 or 503: /refuse/STATUS/TIMES/WAIT answers STATUS (with
// "Retry-After: WAIT" unless WAIT is "-") to the first TIMES requests of that path, then the page;
// a name after it makes another path.
class RefusingSite {
 public:
  RefusingSite()
      : server_([this](httplib::Server& s) {
          s.Get(R"(/refuse/(\d+)/(\d+)/([-\d]+)(/\w+)?)",
                [this](const httplib::Request& request, httplib::Response& response) {
                  int seen = 0;
                  {
                    const std::lock_guard lock(mutex_);
                    seen = ++requests_[request.path];
                  }
                  if (seen > std::stoi(request.matches[2])) {
                    response.set_content("page", "text/plain");
                    return;
                  }
                  response.status = std::stoi(request.matches[1]);
                  if (request.matches[3] != "-") {
                    response.set_header("Retry-After", std::string(request.matches[3]));
                  }
                  response.set_content("busy", "text/plain");
                });
        }) {}
  std::string Url(const std::string& path) const { return server_.Url(path); }
  int Requests(const std::string& path) {
    const std::lock_guard lock(mutex_);
    return requests_[path];
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> requests_;
  LoopbackServer server_;
};

// Waits told through FetchOptions::on_wait, from the engine's thread.
struct WaitsTold {
  std::mutex mutex;
  std::vector<long> seconds;
  FetchOptions Options() {
    FetchOptions options;
    options.on_wait = [this](long s) {
      const std::lock_guard lock(mutex);
      seconds.push_back(s);
    };
    return options;
  }
  std::vector<long> Seconds() {
    const std::lock_guard lock(mutex);
    return seconds;
  }
};

TEST(TransferEngineTest, WaitsOutAShortRetryAfterOnceThenNamesTheWait) {
  struct Case {
    std::string path;
    FetchError error;
    long status;
    long wait_s;   // FetchResult::wait_s
    int requests;  // requests the site saw
    bool waited;   // the engine told of a wait of 1 s
  } const cases[] = {
      {"/refuse/429/1/1", FetchError::kNone, 200, 0, 2, true},  // waited out, then the page
      {"/refuse/503/1/1", FetchError::kNone, 200, 0, 2, true},
      {"/refuse/429/9/1", FetchError::kBusy, 429, 1, 2, true},       // refused again: once only
      {"/refuse/503/9/120", FetchError::kBusy, 503, 120, 1, false},  // too long to wait
      {"/refuse/429/9/-", FetchError::kNone, 429, 0, 1, false},      // no wait named: an answer
  };
  RefusingSite site;
  Inbox inbox;  // outlives the engine
  TransferEngine engine;
  std::vector<std::unique_ptr<WaitsTold>> told;
  for (const Case& c : cases) {
    told.push_back(std::make_unique<WaitsTold>());
    engine.Start(site.Url(c.path), told.back()->Options(), inbox.Slot(c.path));
  }
  ASSERT_TRUE(Eventually([&] { return inbox.Order().size() == std::size(cases); }));
  const std::vector<std::string> order = inbox.Order();
  const std::vector<FetchResult> results = inbox.Results();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path);
    const FetchResult& result =
        results[std::find(order.begin(), order.end(), c.path) - order.begin()];
    EXPECT_EQ(result.error, c.error) << result.message;
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.wait_s, c.wait_s);
    if (c.error == FetchError::kBusy) {
      EXPECT_NE(result.message.find(std::to_string(c.wait_s) + " s"), std::string::npos)
          << result.message;
    }
    EXPECT_EQ(site.Requests(c.path), c.requests);
    EXPECT_EQ(told[i]->Seconds(), c.waited ? std::vector<long>{1} : std::vector<long>{});
  }
}

TEST(TransferEngineTest, ATransferCancelledDuringItsWaitNeverGoesAgain) {
  RefusingSite site;
  Inbox inbox;  // outlives the engine
  TransferEngine engine;
  WaitsTold told;
  const TransferId waiting =
      engine.Start(site.Url("/refuse/429/1/1"), told.Options(), inbox.Slot("cancelled"));
  ASSERT_TRUE(Eventually([&] { return !told.Seconds().empty(); }));
  engine.Cancel(waiting);
  ASSERT_TRUE(Eventually([&] { return engine.Pending() == 0; }));
  // Another one waits as long, started later: once it is in, the first one's time had come.
  engine.Start(site.Url("/refuse/429/1/1/later"), told.Options(), inbox.Slot("later"));
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_EQ(inbox.Order(), std::vector<std::string>{"later"});
  EXPECT_EQ(site.Requests("/refuse/429/1/1"), 1);
}

// Large pictures held open take no memory that pages need: a page still arrives whole while
// pictures hold all the budget they may.
TEST(TransferEngineTest, PicturesInFlightLeavePagesTheirShareOfTheBudget) {
  const std::string picture(300 * 1024, 'x');  // grows its body to 512 KiB: 384 KiB from the pool
  // The pictures' answers stay open until the test ends.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Open() {
      {
        const std::lock_guard lock(mutex);
        open = true;
      }
      opened.notify_all();
    }
  };
  auto gate = std::make_shared<Gate>();
  testing::LoopbackServer pictures([&](httplib::Server& s) {
    s.Get("/picture", [&picture, gate](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "application/octet-stream",
          [&picture, gate](std::size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(picture.data(), picture.size());
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            return false;
          });
    });
  });
  struct OpenAtEnd {
    std::shared_ptr<Gate> gate;
    ~OpenAtEnd() { gate->Open(); }
  } open_at_end{gate};
  const std::string page(300 * 1024, 'p');
  testing::LoopbackServer pages([&](httplib::Server& s) {
    testing::ServeFixed(s, "/page", "application/octet-stream", page);
  });
  EngineLimits limits;
  limits.max_running = 8;
  limits.body_memory_bytes = 2u << 20;  // 128 KiB each, 1 MiB shared
  limits.page_bytes = 512u << 10;
  Inbox inbox;  // outlives the engine
  {
    TransferEngine engine(limits);
    constexpr int kPictures = 6;
    for (int i = 0; i < kPictures; ++i) {
      engine.Start(pictures.Url("/picture"), {}, inbox.Slot("picture"), TransferPriority::kPicture);
    }
    // Every picture has what it was sent: those still open hold all they may of the pool.
    ASSERT_TRUE(Eventually(
        [&] { return inbox.Order().size() >= 4 && testing::BytesUnread(pictures.port()) == 0; }));
    engine.Start(pages.Url("/page"), {}, inbox.Slot("page"));
    ASSERT_TRUE(Eventually([&] {
      const std::vector<std::string> order = inbox.Order();
      return std::find(order.begin(), order.end(), "page") != order.end();
    }));
    const std::vector<std::string> order = inbox.Order();
    const FetchResult result =
        inbox.Results()[std::find(order.begin(), order.end(), "page") - order.begin()];
    EXPECT_EQ(result.error, FetchError::kNone) << result.message;
    EXPECT_EQ(result.body.size(), page.size());
  }
}

}  // namespace
}  // namespace corvane
