// How a fetch fails: empty results, and the reason for the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "net/fetch.h"
#include "support/gate.h"
#include "support/loopback_server.h"

namespace corvane {
namespace {

using testing::ClosedLoopbackPort;
using testing::LoopbackServer;

// Checks that the fetch fails with `expected` and says why.
void ExpectFailure(const std::string& address, FetchError expected,
                   const FetchOptions& options = {}) {
  const FetchResult raw = FetchRaw(address, options);
  EXPECT_EQ(raw.error, expected) << DescribeFetchError(raw.error);
  EXPECT_TRUE(raw.message.starts_with(DescribeFetchError(expected))) << raw.message;
}

TEST(FetchFailureTest, ClosedPortIsRefused) {
  ExpectFailure("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/",
                FetchError::kRefused);
}

TEST(FetchFailureTest, RefusesAddressesThatAreNotHttp) {
  const LoopbackServer server(
      [](httplib::Server& s) { testing::ServeFixed(s, "/page", "text/plain", "ok"); });
  const std::string host_port = "127.0.0.1:" + std::to_string(server.port());
  for (const std::string& address : {
           std::string(),
           std::string("   "),
           std::string("file:///etc/passwd"),
           "ftp://" + host_port + "/page",
           host_port + "/page",  // a live server, but no scheme: must not be guessed
           std::string("http://"),
           std::string("https:///page"),
           "http://" + host_port + "/a\nb",
           "http://" + host_port + "/bad\x81",  // a lead byte with nothing after it
           std::string("javascript:alert(1)"),
           std::string("http://[::1"),
       }) {
    SCOPED_TRACE(address);
    ExpectFailure(address, FetchError::kBadAddress);
  }
  EXPECT_EQ(FetchRaw("  " + server.Url("/page") + "\t").body,
            "ok");  // surrounding blanks are trimmed
}

// A redirect elsewhere than http or https is refused as such, not as a bad address the caller
// gave; http and https in capitals are followed.
TEST(FetchFailureTest, RedirectLeavesOnlyForHttp) {
  std::string base;
  const LoopbackServer server([&base](httplib::Server& s) {
    s.Get(R"(/to/(.*))", [&base](const httplib::Request& req, httplib::Response& res) {
      std::string target = req.matches[1];
      if (target == "capitals") target = "HTTP" + base.substr(4) + "/page";
      res.set_redirect(target);
    });
    s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
  });
  base = server.Url("");
  for (const char* target : {"file:///etc/passwd", "FILE:///etc/passwd", "ftp:%2F%2F127.0.0.1%2F",
                             "javascript:alert(1)", "data:text/plain,x"}) {
    SCOPED_TRACE(target);
    ExpectFailure(server.Url(std::string("/to/") + target), FetchError::kRedirectRefused);
  }
  EXPECT_EQ(FetchRaw(server.Url("/to/capitals")).body, "ok");
}

TEST(FetchFailureTest, TooManyRedirects) {
  std::atomic<int> requests = 0;
  const LoopbackServer server([&](httplib::Server& s) {
    s.Get(R"(/loop/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      res.set_redirect("/loop/" + std::to_string(std::stoi(req.matches[1].str()) + 1));
    });
  });
  FetchOptions options;
  options.max_redirects = 3;
  EXPECT_EQ(FetchRaw(server.Url("/loop/0"), options).error, FetchError::kTooManyRedirects);
  EXPECT_EQ(requests.load(), 4);  // the first request and three redirects
}

TEST(FetchFailureTest, SlowAnswerTimesOut) {
  testing_support::Gate answer;  // held until the fetch has given up
  const LoopbackServer server([&](httplib::Server& s) {
    s.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
      answer.Wait();
      res.set_content("late", "text/plain");
    });
  });
  FetchOptions options;
  options.total_timeout_ms = 200;
  EXPECT_EQ(FetchRaw(server.Url("/slow"), options).error, FetchError::kTimedOut);
  answer.Open();
}

// Bodies around the cap, with and without an announced length.
constexpr std::size_t kCap = 64 * 1024;

struct SizeCase {
  const char* name;
  std::string path;
  std::size_t body_size;  // 0: expected to fail
  // Tests are listed under the case's name, not its bytes.
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class BodyCapTest : public ::testing::TestWithParam<SizeCase> {
 protected:
  static std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 % 251);
    return body;
  }

  LoopbackServer server_{[](httplib::Server& s) {
    s.Get(R"(/fixed/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(Body(std::stoul(req.matches[1].str())), "application/octet-stream");
    });
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t size = std::stoul(req.matches[1].str());
      res.set_chunked_content_provider("application/octet-stream",
                                       [size](std::size_t offset, httplib::DataSink& sink) {
                                         const std::string piece = Body(size).substr(offset, 5000);
                                         if (piece.empty()) {
                                           sink.done();
                                           return true;
                                         }
                                         return sink.write(piece.data(), piece.size());
                                       });
    });
    s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
            const std::string piece(16 * 1024, 'x');
            if (offset > 256 * kCap) {  // bounded, should the client never stop
              sink.done();
              return true;
            }
            return sink.write(piece.data(), piece.size());
          });
    });
    // Text compresses to far less than the cap; the cap counts the decoded bytes.
    s.Get("/compressible", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4 * kCap, 'a'), "text/plain");
    });
  }};
};

TEST_P(BodyCapTest, HoldsWhileTheBodyArrives) {
  const SizeCase& c = GetParam();
  FetchOptions options;
  options.max_body_bytes = kCap;
  const FetchResult fetched = FetchRaw(server_.Url(c.path), options);
  const std::string& bytes = fetched.body;
  // Sizes only on failure: the bodies are too long to print.
  if (c.body_size == 0) {
    EXPECT_EQ(fetched.error, FetchError::kTooLarge);
    EXPECT_TRUE(bytes.empty()) << bytes.size();
  } else {
    EXPECT_EQ(fetched.error, FetchError::kNone);
    EXPECT_TRUE(bytes == Body(c.body_size)) << bytes.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BodyCapTest,
    ::testing::Values(SizeCase{"AtCapWithLength", "/fixed/" + std::to_string(kCap), kCap},
                      SizeCase{"OverCapWithLength", "/fixed/" + std::to_string(kCap + 1), 0},
                      SizeCase{"AtCapChunked", "/chunked/" + std::to_string(kCap), kCap},
                      SizeCase{"OverCapChunked", "/chunked/" + std::to_string(kCap + 1), 0},
                      SizeCase{"Endless", "/endless", 0},
                      SizeCase{"CompressedOverCap", "/compressible", 0}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(FetchFailureTest, CutOffTransferKeepsWhatArrived) {
  const std::string arrived(400, 'r');
  testing_support::Gate rest;  // the rest of the stalled body: held until the fetches gave up
  const LoopbackServer server([&](httplib::Server& s) {
    s.Get("/cut", [&](const httplib::Request&, httplib::Response& res) {
      // Announces 1000 bytes, sends 400, then the connection closes.
      res.set_content_provider(1000, "application/octet-stream",
                               [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(arrived.data(), arrived.size());
                                 return false;
                               });
    });
    s.Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write(arrived.data(), arrived.size());
                                 rest.Wait();
                                 return false;
                               });
    });
  });
  const FetchResult cut = FetchRaw(server.Url("/cut"));
  EXPECT_EQ(cut.error, FetchError::kBroken);
  EXPECT_EQ(cut.body, arrived);

  // A body that stalls until the timeout keeps what arrived too.
  FetchOptions options;
  options.total_timeout_ms = 300;
  const FetchResult raw = FetchRaw(server.Url("/stall"), options);
  EXPECT_EQ(raw.error, FetchError::kTimedOut);
  EXPECT_EQ(raw.body, arrived);
  rest.Open();
}

TEST(FetchFailureTest, UntrustedOrMissingTlsFails) {
  // The certificate is made for 127.0.0.1 but signed by nobody the client trusts.
  // From the build's own source path: __FILE__ may be relative to a folder the test does not run
  // in.
  const std::string data = std::string(CORVANE_TEST_DATA) + "/../net/data";
  const LoopbackServer self_signed(
      std::make_unique<httplib::SSLServer>((data + "/self_signed_cert.pem").c_str(),
                                           (data + "/self_signed_key.pem").c_str()),
      [](httplib::Server& s) { testing::ServeFixed(s, "/", "text/plain", "secret"); });
  ExpectFailure(self_signed.Url("/", "https"), FetchError::kTls);

  // A server that speaks plain HTTP on the port: the handshake fails.
  const LoopbackServer plain(
      [](httplib::Server& s) { testing::ServeFixed(s, "/", "text/plain", "plain"); });
  EXPECT_EQ(FetchRaw(plain.Url("/", "https")).error, FetchError::kTls);
}

TEST(FetchFailureTest, EveryErrorHasItsOwnDescription) {
  std::set<std::string_view> seen;
  for (int e = static_cast<int>(FetchError::kNone); e <= static_cast<int>(FetchError::kOther);
       ++e) {
    const std::string_view text = DescribeFetchError(static_cast<FetchError>(e));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
}

}  // namespace
}  // namespace corvane
