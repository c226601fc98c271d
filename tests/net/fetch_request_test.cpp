// What a fetch sends and what it brings back from a loopback server that answers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/fetch.h"
#include "support/loopback_server.h"
#include "support/scoped_environment.h"
#include "text/codepage.h"

namespace corvane {
namespace {

using testing::ClosedLoopbackPort;
using testing::LoopbackServer;
using testing::ScopedEnvironment;
using testing::ServeFixed;

// Builds 768 bytes, every value from 0 to 255 three times over, so any byte the fetch changes,
// drops or treats as an end marker (zero included) makes the body differ.
std::string AllByteValues() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  return bytes;
}

// FetchRaw returns the body byte for byte: a binary payload served as octet-stream comes back
// unchanged, and so does non-ASCII text declared as UTF-8, with no charset conversion.
TEST(FetchTest, GivesTheBodyUnchanged) {
  const std::string binary = AllByteValues();
  // The handler holds `binary` by reference; `server` is declared after it, so the server is
  // destroyed first and never serves from a string that is gone.
  const LoopbackServer server([&](httplib::Server& s) {
    ServeFixed(s, "/archive.rar", "application/octet-stream", binary);
    ServeFixed(s, "/page", "text/html; charset=utf-8", "<p>商品</p>");
  });
  const FetchResult archive = FetchRaw(server.Url("/archive.rar"));
  EXPECT_EQ(archive.error, FetchError::kNone);
  EXPECT_EQ(archive.body, binary);
  EXPECT_EQ(FetchRaw(server.Url("/page")).body, "<p>商品</p>");
}

// Both the route and the checks build the error body here, so the test can compare exact text.
std::string ErrorPage(const std::string& status) {
  return "<h1>找不到 " + status + "</h1>";
}

// An HTTP error status is not a fetch error: `error` stays kNone, and the status, body and content
// type come back as the server sent them.
TEST(FetchTest, ErrorAnswerBodyComesBack) {
  const LoopbackServer server([](httplib::Server& s) {
    // The pattern captures three digits, and matches[1] is used both as the status and in the
    // body, so "/404" answers 404 with ErrorPage("404").
    s.Get(R"(/(\d{3}))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1].str());
      res.set_content(ErrorPage(req.matches[1].str()), "text/html; charset=utf-8");
    });
  });
  for (const int status : {404, 500}) {
    SCOPED_TRACE(status);
    const std::string code = std::to_string(status);
    const std::string url = server.Url("/" + code);
    const FetchResult raw = FetchRaw(url);
    EXPECT_EQ(raw.error, FetchError::kNone);
    EXPECT_EQ(raw.body, ErrorPage(code));
    EXPECT_EQ(raw.status, status);
    EXPECT_EQ(raw.content_type, "text/html; charset=utf-8");
  }
}

// The answer allows caching for a day, yet three calls must reach the server three times. The
// counter is atomic because the handler runs on the server's thread, not the test's.
TEST(FetchTest, EveryCallSendsItsOwnRequest) {
  std::atomic<int> requests = 0;
  const LoopbackServer server([&](httplib::Server& s) {
    s.Get("/tmp.txt", [&](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_header("Cache-Control", "public, max-age=86400");
      res.set_content("2.1", "text/plain");
    });
  });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FetchRaw(server.Url("/tmp.txt")).body, "2.1");
  EXPECT_EQ(requests.load(), 3);
}

// set_redirect points to a relative path; the result is the final answer's, so the status is 200,
// not the redirect's own.
TEST(FetchTest, FollowsARedirect) {
  const LoopbackServer server([](httplib::Server& s) {
    s.Get("/old",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    ServeFixed(s, "/new", "text/plain", "moved here");
  });
  const FetchResult raw = FetchRaw(server.Url("/old"));
  EXPECT_EQ(raw.error, FetchError::kNone);
  EXPECT_EQ(raw.status, 200);
  EXPECT_EQ(raw.body, "moved here");
}

// The server records what each request carried.
struct SeenRequest {
  // `target` is req.path, the path as the server parsed it; the other fields hold the header
  // values, which are empty when a header was not sent.
  std::string target;
  std::string user_agent;
  std::string cookie;
  std::string accept_encoding;
};

// Answers every GET with ExpectedBody and keeps only the latest request. The mutex guards seen_
// because the handler writes it on the server's thread while the test reads it through Last.
class RecordingServer {
 public:
  RecordingServer()
      : server_([this](httplib::Server& s) {
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex_);
            seen_ = {req.path, req.get_header_value("User-Agent"), req.get_header_value("Cookie"),
                     req.get_header_value("Accept-Encoding")};
            res.set_content(ExpectedBody(), "text/plain");
          });
        }) {}

  SeenRequest Last() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }
  // Long and repetitive, so the server compresses it when the client allows.
  static std::string ExpectedBody() {
    std::string body;
    for (int i = 0; i < 1000; ++i) body += "line " + std::to_string(i) + " of the page\n";
    return body;
  }
  const LoopbackServer& server() const { return server_; }

 private:
  std::mutex mutex_;
  SeenRequest seen_;
  // Declared last, so it is built after the mutex and seen_ that its handler uses, and destroyed
  // before them.
  LoopbackServer server_;
};

// user_agent and cookie are sent when cookie_origin names the server being fetched.
// Accept-Encoding must offer gzip, and the compressed answer must come back decoded to the same
// text. A second fetch with default options sends no Cookie at all.
TEST(FetchTest, SendsTheOptionalSettingsAndAcceptsCompression) {
  RecordingServer recorder;
  FetchOptions options;
  options.user_agent = "Corvane-Test/1.0";
  options.cookie = "session=abc123; t=42";
  // Url("") is the server's base address, which is the origin the cookie is tied to.
  options.cookie_origin = recorder.server().Url("");
  EXPECT_EQ(FetchRaw(recorder.server().Url("/page"), options).body,
            RecordingServer::ExpectedBody());
  const SeenRequest seen = recorder.Last();
  EXPECT_EQ(seen.target, "/page");
  EXPECT_EQ(seen.user_agent, "Corvane-Test/1.0");
  EXPECT_EQ(seen.cookie, "session=abc123; t=42");
  EXPECT_NE(seen.accept_encoding.find("gzip"), std::string::npos) << seen.accept_encoding;

  EXPECT_EQ(FetchRaw(recorder.server().Url("/page")).body, RecordingServer::ExpectedBody());
  // With default options the Cookie header is absent, so the recorder stores the empty value.
  EXPECT_EQ(recorder.Last().cookie, "");
}

// A server that logs the path and the Cookie header of every request, and redirects
// /redirect?to=ADDRESS there.
class CookieLog {
 public:
  CookieLog()
      : server_([this](httplib::Server& s) {
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex_);
            log_.push_back(req.path + " " + req.get_header_value("Cookie"));
            // A `to` parameter turns the answer into a redirect to its decoded value, which can
            // point to this server or to the other one.
            if (req.has_param("to")) {
              res.set_redirect(req.get_param_value("to"));
            } else {
              res.set_content("ok", "text/plain");
            }
          });
        }) {}

  // The log since the last call.
  std::vector<std::string> Take() {
    const std::lock_guard lock(mutex_);
    // Returns the log and leaves it empty, so each case sees only its own requests.
    return std::exchange(log_, {});
  }
  // The server's address under the host name `host` (both reach 127.0.0.1).
  std::string At(std::string_view host, std::string_view path) const {
    // Both logs use the same port lookup; only the host text varies, so one server can be reached
    // under a second origin.
    return "http://" + std::string(host) + ":" + std::to_string(server_.port()) + std::string(path);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> log_;
  LoopbackServer server_;
};

// Each case fetches with cookie "s=1" and compares the two servers' logs. "path s=1" means the
// cookie was sent; "path " (trailing space) means it was not. After a redirect leaves the origin,
// the cookie stays off even when a later redirect returns to it ("away and back").
TEST(FetchTest, CookieGoesOnlyToItsOriginAndNeverAfterLeavingIt) {
  CookieLog a, b;
  const std::string a_origin = a.At("127.0.0.1", "");
  // The path on a server that redirects to `target`.
  const auto to = [](const std::string& target) {
    // Percent-encodes every byte, not only reserved ones, so a nested address keeps its own ?, =
    // and : inside a single `to` value. For example, "/p" becomes "/redirect?to=%2F%70".
    std::string path = "/redirect?to=";
    for (const char c : target) {
      char escaped[4];
      // Four chars hold '%', two hex digits and the terminator. The cast to unsigned char keeps
      // bytes above 0x7F to two digits instead of a sign-extended value.
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      path += escaped;
    }
    return path;
  };
  const struct {
    const char* name;
    std::string address;
    // In "other scheme", substr(4) keeps everything after "http", so only the scheme differs. An
    // empty origin means the cookie goes nowhere.
    std::string origin;
    std::vector<std::string> a_log, b_log;
  } cases[] = {
      {"own origin", a.At("127.0.0.1", "/page"), a_origin, {"/page s=1"}, {}},
      {"redirect within the origin",
       a.At("127.0.0.1", to("/page")),
       a_origin,
       {"/redirect s=1", "/page s=1"},
       {}},
      {"redirect to another host",
       a.At("127.0.0.1", to(b.At("localhost", "/page"))),
       a_origin,
       {"/redirect s=1"},
       {"/page "}},
      {"redirect to another port",
       a.At("127.0.0.1", to(b.At("127.0.0.1", "/page"))),
       a_origin,
       {"/redirect s=1"},
       {"/page "}},
      {"away and back",
       a.At("127.0.0.1", to(b.At("localhost", to(a.At("127.0.0.1", "/page"))))),
       a_origin,
       {"/redirect s=1", "/page "},
       {"/redirect "}},
      {"same port, other host name", a.At("localhost", "/page"), a_origin, {"/page "}, {}},
      {"other scheme", a.At("127.0.0.1", "/page"), "https" + a_origin.substr(4), {"/page "}, {}},
      {"no origin", a.At("127.0.0.1", "/page"), "", {"/page "}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FetchOptions options;
    options.cookie = "s=1";
    options.cookie_origin = c.origin;
    const FetchResult fetched = FetchRaw(c.address, options);
    EXPECT_EQ(fetched.error, FetchError::kNone);
    EXPECT_EQ(fetched.body, "ok");
    EXPECT_EQ(a.Take(), c.a_log);
    EXPECT_EQ(b.Take(), c.b_log);
  }
}

TEST(FetchTest, GoesThroughTheConfiguredProxy) {
  RecordingServer proxy;
  FetchOptions options;
  options.proxy = proxy.server().Url("");
  // Nothing listens at the target itself, so only the proxy can answer.
  const std::string target = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/via";
  const FetchResult fetched = FetchRaw(target, options);
  EXPECT_EQ(fetched.error, FetchError::kNone);
  EXPECT_EQ(fetched.body, RecordingServer::ExpectedBody());
  // The test checks only that "/via" appears in what the proxy saw, not the exact form of the
  // request target.
  EXPECT_NE(proxy.Last().target.find("/via"), std::string::npos) << proxy.Last().target;
}

TEST(FetchTest, NoProxyHostsAreReachedDirectly) {
  RecordingServer target;
  const auto dead_proxy = [] { return "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()); };
  const ScopedEnvironment environment("http_proxy", dead_proxy());
  for (const std::string& configured : {std::string(), dead_proxy()}) {
    SCOPED_TRACE("configured proxy: " + configured);
    FetchOptions options;
    options.proxy = configured;
    // The proxy is used, and nothing listens there.
    EXPECT_EQ(FetchRaw(target.server().Url("/page"), options).error, FetchError::kRefused);
    // Set only after the refused check, so one options object shows the proxy used and then
    // bypassed.
    options.no_proxy = "127.0.0.1";
    const FetchResult direct = FetchRaw(target.server().Url("/direct"), options);
    EXPECT_EQ(direct.error, FetchError::kNone);
    EXPECT_EQ(direct.body, RecordingServer::ExpectedBody());
    EXPECT_EQ(target.Last().target, "/direct");
  }
}

TEST(FetchTest, SendsANonAsciiAddressPercentEncoded) {
  RecordingServer recorder;
  // The address holds raw non-ASCII characters and a space; FetchRaw must percent-encode them
  // before sending.
  const std::string address = recorder.server().Url("/搜索 结果");
  EXPECT_EQ(FetchRaw(address).body, RecordingServer::ExpectedBody());
  EXPECT_EQ(recorder.Last().target, "/搜索 结果");  // the server decodes the percent escapes
}

// Six threads each fetch five items at once. The id t * 100 + i is unique per fetch (thread 2,
// fetch 3 gives "/item/203"), so a body meant for another request does not count. The atomic
// `right` must reach 30.
TEST(FetchTest, ConcurrentFetchesAllSucceed) {
  const LoopbackServer server([](httplib::Server& s) {
    s.Get(R"(/item/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("商品 " + req.matches[1].str(), "text/html; charset=utf-8");
    });
  });
  constexpr int kThreads = 6;
  constexpr int kFetchesEach = 5;
  std::atomic<int> right = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kFetchesEach; ++i) {
        const std::string id = std::to_string(t * 100 + i);
        if (FetchRaw(server.Url("/item/" + id)).body == "商品 " + id) ++right;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(right.load(), kThreads * kFetchesEach);
}

}  // namespace
}  // namespace corvane
