// The sample site as a server: every route answers, the request log keeps exact targets, each
// misbehaviour does what it says, and the sources read its pages end to end.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/fetch.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_site.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/eventually.h"
#include "text/codepage.h"

namespace corvane {
namespace {

// Each test gets its own site, built from Options() when the fixture is constructed and started in
// SetUp, so every request log and misbehaviour setting starts empty; a failed Start ends the test
// there through the ASSERT.
class SampleSiteTest : public ::testing::Test {
 protected:
  // Three pages per keyword and an oversized body of 3u << 20 = 3,145,728 bytes; the oversized
  // case checks that exact length, and SourcesReadItsPages expects the listing to report pages {2,
  // 3}.
  static SampleSiteOptions Options() {
    SampleSiteOptions options;
    options.pages_per_keyword = 3;
    options.oversized_bytes = 3u << 20;
    return options;
  }
  void SetUp() override { ASSERT_TRUE(site_.Start()); }

  // Every call is one blocking FetchRaw against the site's base URL. The 20-second default is only
  // a ceiling; tests pass 200 or 300 ms to force kTimedOut, or 120,000 ms so that only Stop can
  // end the request.
  FetchResult Get(std::string_view target, long timeout_ms = 20'000) {
    FetchOptions options;
    options.total_timeout_ms = timeout_ms;
    return FetchRaw(site_.BaseUrl() + std::string(target), options);
  }

  SampleSite site_{Options()};
};

// `contains` is looked up with find, so it only has to appear somewhere in the body; an empty
// string matches any body.
struct RouteCase {
  std::string target;
  long status;
  std::string content_type;
  std::string contains;  // UTF-8 (or bytes) the body holds
};

// Each route is checked for status, the exact Content-Type and a telling substring. Pictures are
// checked by their leading signature bytes, and the unknown path, the p9 picture and the
// non-numeric item id all answer 404 with an HTML page.
TEST_F(SampleSiteTest, AnswersEveryRoute) {
  const std::vector<RouteCase> cases = {
      {"/search?q=%E8%8C%B6&sort=sale-desc&s=44", 200, "text/html; charset=utf-8",
       "\"raw_title\":\""},
      {"/dtk/?r=l&kw=%E8%8C%B6&cid=0&s=price&page=2", 200, "text/html; charset=utf-8",
       "<span class=\"goods-num\">销量<b>"},
      {"/?m=search&a=index&k=%E8%8C%B6&p=2", 200, "text/html; charset=utf-8",
       "<span >领商品券<br><em>省"},
      {"/?m=q&a=index&k=%E8%8C%B6", 200, "text/html; charset=utf-8", "券后价 <strong>￥      "},
      {"/", 200, "text/html; charset=utf-8", "<form"},
      {"/img/p3-123456.jpg", 200, "image/jpeg", "\xff\xd8\xff\xe0"},
      {"/img/p7.png", 200, "image/png", "\x89PNG"},
      {"/item?id=582336285896&ns=1", 200, "text/html; charset=utf-8", "582336285896"},
      {"/item/index/id/1482442.html", 200, "text/html; charset=utf-8", "1482442"},
      {"/quan/jump/id/1482442.html", 200, "text/html; charset=utf-8", "1482442"},
      {"/tmp/tmp.txt", 200, "text/plain", "2.0"},
      {"/tmp/Corvane.rar", 200, "application/x-rar-compressed",
       std::string("Rar!\x1a\x07\x01\0", 8)},
      {"/tmp/corvq.rar", 200, "application/x-rar-compressed", std::string("Rar!\x1a\x07\x01\0", 8)},
      {"/nothing/here", 404, "text/html; charset=utf-8", "404"},
      {"/img/p9.jpg", 404, "text/html; charset=utf-8", "404"},
      {"/item?id=12x", 404, "text/html; charset=utf-8", "404"},
  };
  // The trace names the failing target. An ASSERT on the transport error stops the loop, because
  // status and body mean nothing without a completed fetch.
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.target);
    const FetchResult r = Get(c.target);
    ASSERT_EQ(r.error, FetchError::kNone) << r.message;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.content_type, c.content_type);
    EXPECT_NE(r.body.find(c.contains), std::string::npos);
  }
  // Whole bodies now, not substrings: tmp.txt holds the announced version, and the archive is 300
  // × 1024 = 307,200 bytes.
  EXPECT_EQ(Get("/tmp/tmp.txt").body, "2.0");
  EXPECT_EQ(Get("/tmp/Corvane.rar").body.size(), 300u * 1024);
  // The page value s counts items: s=44 is the second page.
  EXPECT_EQ(Get("/search?q=%E8%8C%B6&sort=sale-desc&s=44").body,
            TaobaoSearchPage("茶", "sale-desc", 2, site_.BaseUrl(), 3));
}

// The keyword arrives GBK-encoded and UTF-8-encoded. The log must keep each target byte for byte,
// escapes and '+' included, in arrival order.
TEST_F(SampleSiteTest, LogsTargetsExactlyAsSentAndReadsGbkOrUtf8Keywords) {
  const std::vector<std::string> targets = {
      "/?m=q&a=index&k=%B2%E8",     // GBK
      "/?m=q&a=index&k=%E8%8C%B6",  // UTF-8
      "/dtk/?r=l&kw=a%20b+c&cid=0&s=t&page=1",
      "/tmp/tmp.txt",
  };
  std::vector<std::string> bodies;
  for (const std::string& t : targets) bodies.push_back(Get(t).body);
  EXPECT_EQ(site_.RequestLog(), targets);
  // Equal bodies show that both encodings are read as the same keyword. The "a b c" title shows
  // that %20 and '+' both decode to spaces.
  EXPECT_EQ(bodies[0], bodies[1]);
  EXPECT_NE(bodies[0].find("茶"), std::string::npos);
  EXPECT_NE(bodies[2].find("<title>a b c - "), std::string::npos);
  // After ClearRequestLog the log is empty, so a test can start counting afresh on a running site.
  site_.ClearRequestLog();
  EXPECT_TRUE(site_.RequestLog().empty());
}

// Each SetMisbehaviour replaces the one before, and every case is compared with the normal page
// fetched first.
TEST_F(SampleSiteTest, EachMisbehaviourDoesWhatItSays) {
  const std::string target = "/?m=search&a=index&k=%E8%8C%B6&p=1";
  const FetchResult normal = Get(target);
  ASSERT_EQ(normal.error, FetchError::kNone);

  // A cut-off gives kBroken and a body that is a strict prefix of the normal page.
  site_.SetMisbehaviour(Misbehaviour::kCutOff);
  FetchResult r = Get(target);
  EXPECT_EQ(r.error, FetchError::kBroken);
  EXPECT_LT(r.body.size(), normal.body.size());
  EXPECT_EQ(r.body, normal.body.substr(0, r.body.size()));

  // A 300 ms budget runs out mid-drip with part of the page received. The short tmp.txt body still
  // arrives complete under the same setting.
  site_.SetMisbehaviour(Misbehaviour::kSlowDrip);
  r = Get(target, 300);
  EXPECT_EQ(r.error, FetchError::kTimedOut);
  EXPECT_LT(r.body.size(), normal.body.size());
  EXPECT_EQ(Get("/tmp/tmp.txt").body, "2.0");  // a short body still arrives whole

  // The oversized answer is padded to exactly oversized_bytes and starts with the whole normal
  // page.
  site_.SetMisbehaviour(Misbehaviour::kOversized);
  r = Get(target);
  ASSERT_EQ(r.error, FetchError::kNone);
  EXPECT_EQ(r.body.size(), 3u << 20);
  EXPECT_TRUE(r.body.starts_with(normal.body));

  // The header still claims UTF-8, but the body is the page converted to GBK bytes.
  site_.SetMisbehaviour(Misbehaviour::kWrongCharset);
  r = Get(target);
  EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(r.body, Utf8ToGbk(normal.body).bytes());

  // The charset is gone from both the header and the page, yet the body stays UTF-8, so the
  // Chinese text is still found as UTF-8.
  site_.SetMisbehaviour(Misbehaviour::kMissingCharset);
  r = Get(target);
  EXPECT_EQ(r.content_type, "text/html");
  EXPECT_EQ(r.body.find("charset"), std::string::npos);
  EXPECT_NE(r.body.find("领商品券"), std::string::npos);

  // Both status misbehaviours answer with an HTML page whose h1 carries the status number.
  for (const auto& [m, status] :
       {std::pair{Misbehaviour::kNotFound, 404L}, std::pair{Misbehaviour::kServerError, 500L}}) {
    site_.SetMisbehaviour(m);
    r = Get(target);
    EXPECT_EQ(r.status, status);
    EXPECT_NE(r.body.find("<h1>" + std::to_string(status) + "</h1>"), std::string::npos);
  }

  // Back on kNone, the page is byte-identical to the first fetch.
  site_.SetMisbehaviour(Misbehaviour::kNone);
  EXPECT_EQ(Get(target).body, normal.body);
}

// A per-path setting overrides the site-wide one both ways: kCutOff breaks one path while others
// stay normal, and kNone exempts tmp.txt from a site-wide kServerError. Clearing the path settings
// leaves the site-wide one in force, so tmp.txt then gets 500.
TEST_F(SampleSiteTest, PathMisbehaviourHitsOnlyThatPath) {
  site_.SetPathMisbehaviour("/tmp/Corvane.rar", Misbehaviour::kCutOff);
  EXPECT_EQ(Get("/tmp/tmp.txt").body, "2.0");
  EXPECT_EQ(Get("/tmp/Corvane.rar").error, FetchError::kBroken);
  site_.SetMisbehaviour(Misbehaviour::kServerError);
  site_.SetPathMisbehaviour("/tmp/tmp.txt", Misbehaviour::kNone);
  EXPECT_EQ(Get("/tmp/tmp.txt").status, 200);
  EXPECT_EQ(Get("/tmp/corvq.rar").status, 500);
  site_.ClearPathMisbehaviours();
  EXPECT_EQ(Get("/tmp/tmp.txt").status, 500);
}

// The log keeps only the newest `limit` targets. With limit 3 and five requests, ids 3, 4 and 5
// remain; with limit 0 nothing is kept. The cookie log is trimmed alike and holds one empty string
// per kept request.
TEST(SampleSiteLogTest, KeepsOnlyTheNewestRequestsUpToItsLimit) {
  struct Case {
    std::size_t limit;
    int requests;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      {3, 5, {"/item?id=3", "/item?id=4", "/item?id=5"}},
      {10, 2, {"/item?id=1", "/item?id=2"}},
      {1, 2, {"/item?id=2"}},
      {0, 2, {}},
  };
  for (const Case& c : cases) {
    SampleSiteOptions options;
    options.request_log_limit = c.limit;
    SampleSite site(options);
    ASSERT_TRUE(site.Start());
    for (int i = 1; i <= c.requests; ++i) {
      ASSERT_EQ(FetchRaw(site.BaseUrl() + "/item?id=" + std::to_string(i), {}).status, 200);
    }
    EXPECT_EQ(site.RequestLog(), c.kept) << "limit " << c.limit;
    EXPECT_EQ(site.CookieLog(), std::vector<std::string>(c.kept.size())) << "limit " << c.limit;
  }
}

// The version and the latency are read when each request is answered. A 5 s delay overruns a 200
// ms budget, and resetting the latency to 0 restores normal answers.
TEST_F(SampleSiteTest, AnnouncedVersionAndLatencyChangeLaterAnswers) {
  site_.SetAnnouncedVersion("2.1");
  EXPECT_EQ(Get("/tmp/tmp.txt").body, "2.1");
  site_.SetLatency(std::chrono::seconds(5));
  EXPECT_EQ(Get("/tmp/tmp.txt", 200).error, FetchError::kTimedOut);
  site_.SetLatency(std::chrono::milliseconds(0));
  EXPECT_EQ(Get("/tmp/tmp.txt").body, "2.1");
}

// Eight threads each write only their own element of `bodies`. All eight must get the same page,
// and the log must show eight identical targets.
TEST_F(SampleSiteTest, ServesManyClientsAtOnce) {
  const std::string target = "/search?q=%E8%8C%B6&sort=price-asc&s=0";
  const std::string expected = TaobaoSearchPage("茶", "price-asc", 1, site_.BaseUrl(), 3);
  std::vector<std::string> bodies(8);
  std::vector<std::thread> clients;
  for (std::string& body : bodies) clients.emplace_back([&] { body = Get(target).body; });
  for (std::thread& t : clients) t.join();
  for (const std::string& body : bodies) EXPECT_EQ(body, expected);
  EXPECT_EQ(site_.RequestLog(), std::vector<std::string>(8, target));
}

// Compressing every page costs the site more processor time than building it; over loopback it
// gains nothing, so bodies go out as they are, their length said, whatever the client accepts.
TEST_F(SampleSiteTest, SendsBodiesAsTheyAreThoughTheClientAcceptsCompression) {
  site_.SetAnnouncedVersion("");  // an empty body as well
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/?m=q&a=index&k=%E8%8C%B6", "券后价"},
      {"/search?q=%E8%8C%B6&sort=sale-desc&s=0", "\"raw_title\":\""},
      {"/nothing", "404"},
      {"/tmp/tmp.txt", ""},
  };
  httplib::Client client("127.0.0.1", site_.port());
  // With decompression off, any encoding the site applied would reach the test unchanged. So no
  // Content-Encoding header plus a Content-Length equal to the body size shows the body was sent
  // as it is.
  client.set_decompress(false);
  for (const auto& [target, contains] : cases) {
    SCOPED_TRACE(target);
    const auto answer = client.Get(target, {{"Accept-Encoding", "br, gzip, deflate"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(answer->body.size()));
    EXPECT_NE(answer->body.find(contains), std::string::npos);
  }
}

TEST_F(SampleSiteTest, StartsOnceAndATakenPortFails) {
  // Starting a site that is already running returns false, and so does starting a second site on
  // the port the first one holds.
  EXPECT_FALSE(site_.Start());
  SampleSiteOptions options;
  options.port = site_.port();
  SampleSite other(options);
  EXPECT_FALSE(other.Start());
}

// A connection left idle past the keep-alive time is closed by the site, which counts it, so that
// a test can wait for that rather than for a time; one in use stays open.
TEST(SampleSiteKeepAliveTest, TheSiteClosesAConnectionLeftIdleAndCountsIt) {
  SampleSiteOptions options;
  // A one-second keep-alive lets the idle close come quickly. Eventually then polls for the closed
  // count instead of sleeping for a fixed time.
  options.keep_alive_seconds = 1;
  SampleSite site(options);
  ASSERT_TRUE(site.Start());
  httplib::Client client("127.0.0.1", site.port());
  client.set_keep_alive(true);
  for (int i = 0; i < 2; ++i) {
    const auto answer = client.Get("/tmp/tmp.txt");
    ASSERT_TRUE(answer) << i;
    EXPECT_EQ(answer->status, 200);
  }
  EXPECT_EQ(site.ConnectionsAccepted(), 1u) << "both requests went over one kept connection";
  ASSERT_TRUE(testing_support::Eventually([&] { return site.ConnectionsClosed() > 0; }));
  EXPECT_EQ(site.ConnectionsClosed(), 1u);
  // The client learns of the close only now: its next request goes on a new connection.
  const auto again = client.Get("/tmp/tmp.txt");
  ASSERT_TRUE(again);
  EXPECT_EQ(site.ConnectionsAccepted(), 2u);
}

// Both clients allow 120 s, so the joins return promptly only if Stop cuts short both the drip and
// the 60 s latency. Afterwards nothing listens, and a fetch gets kRefused.
TEST_F(SampleSiteTest, StopEndsWaitingAndDrippingRequests) {
  site_.SetPathMisbehaviour("/tmp/Corvane.rar", Misbehaviour::kSlowDrip);  // minutes to send
  site_.SetPathMisbehaviour("/tmp/tmp.txt", Misbehaviour::kNone);
  std::thread dripping([&] { Get("/tmp/Corvane.rar", 120'000); });
  site_.SetLatency(std::chrono::seconds(60));
  std::thread waiting([&] { Get("/tmp/tmp.txt", 120'000); });
  // Both requests are at the site before it stops.
  EXPECT_TRUE(testing_support::Eventually([&] { return site_.RequestLog().size() >= 2; }));
  site_.Stop();  // would take minutes if either request were not cut short
  waiting.join();
  dripping.join();
  EXPECT_EQ(Get("/tmp/tmp.txt").error, FetchError::kRefused);
}

// The sources fetch and read the site's pages as they would the real sites.
TEST_F(SampleSiteTest, SourcesReadItsPages) {
  // Both source roots point at the site, so every request below lands in its log.
  SourceConfig config;
  config.taobao_base = site_.BaseUrl();
  config.coupon_root = site_.BaseUrl();
  const Text keyword = "茶";

  const SearchResult taobao = Perform(TaobaoRequest(config, keyword, TaobaoSort::kPriceAsc, 2));
  EXPECT_EQ(taobao.error, FetchError::kNone);
  EXPECT_EQ(taobao.records.size(), 42u);
  const SearchResult listing = Perform(ListingRequest(config, keyword, ListingSort::kSell, 1));
  EXPECT_FALSE(listing.records.empty());
  EXPECT_EQ(listing.pages, (std::vector<int>{2, 3}));
  const SearchResult search = Perform(KeywordRequest(config, keyword, 3));
  EXPECT_FALSE(search.records.empty());
  const QuickQueryResult quick = QuickQuery(config, keyword);
  EXPECT_FALSE(quick.matches.empty());

  // The calls run one after another, so the log holds them in call order. Taobao's page 2 appears
  // as s=44, and the keyword search's page 3 appears as p=3.
  EXPECT_EQ(
      site_.RequestLog(),
      (std::vector<std::string>{
          "/search?q=%E8%8C%B6&sort=price-asc&s=44", "/dtk/?r=l&kw=%E8%8C%B6&cid=0&s=sell&page=1",
          "/?m=search&a=index&k=%E8%8C%B6&p=3", "/?m=q&a=index&k=%E8%8C%B6"}));
  // The records' pictures are served by the site.
  const FetchResult picture = FetchRaw(taobao.records[0][Field::kImageUrl]);
  EXPECT_EQ(picture.status, 200);
  EXPECT_TRUE(picture.content_type.starts_with("image/"));
}

}  // namespace
}  // namespace corvane
