// The site's model of a network: each request costs one round trip, and opening a connection one
// more for the TCP handshake and, over https, one more for the TLS handshake. Counted, not timed:
// the site reports the connections it accepted and the round trips it charged.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/fetch.h"
#include "samplesite/sample_site.h"

namespace corvane {
namespace {

struct Tally {
  std::uint64_t connections;
  std::uint64_t round_trips;
};

// `clients` kept-alive clients of the library's own, one after the other, each making `requests`
// requests over its one connection.
void ThroughKeptAliveClients(const SampleSite& site, int clients, int requests) {
  for (int c = 0; c < clients; ++c) {
    std::unique_ptr<httplib::ClientImpl> client;
    if (site.CertificateFile().empty()) {
      client = std::make_unique<httplib::ClientImpl>("127.0.0.1", site.port());
    } else {
      auto secure = std::make_unique<httplib::SSLClient>("127.0.0.1", site.port());
      secure->set_ca_cert_path(site.CertificateFile().c_str());
      secure->enable_server_certificate_verification(true);
      client = std::move(secure);
    }
    client->set_keep_alive(true);
    for (int r = 0; r < requests; ++r) {
      const auto answer = client->Get("/tmp/tmp.txt");
      ASSERT_TRUE(answer) << httplib::to_string(answer.error());
      ASSERT_EQ(answer->body, "2.0");
    }
  }
}

TEST(RoundTripTest, ANewConnectionCostsItsHandshakesAndAKeptAliveOneOnlyTheRequest) {
  struct Case {
    bool tls;
    int clients;
    int requests;
    Tally expected;
  };
  const std::vector<Case> cases = {
      {false, 1, 1, {1, 2}},  // TCP handshake + request
      {false, 1, 5, {1, 6}},  // then 1 a request
      {false, 3, 2, {3, 9}},  // every new connection pays again
      {true, 1, 1, {1, 3}},   // TCP + TLS handshakes + request
      {true, 1, 5, {1, 7}},  {true, 2, 3, {2, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tls ? "https" : "http") + ", " + std::to_string(c.clients) +
                 " clients x " + std::to_string(c.requests) + " requests");
    SampleSiteOptions options;
    options.tls = c.tls;
    options.latency = std::chrono::milliseconds(1);
    SampleSite site(options);
    ASSERT_TRUE(site.Start());
    ThroughKeptAliveClients(site, c.clients, c.requests);
    EXPECT_EQ(site.ConnectionsAccepted(), c.expected.connections);
    EXPECT_EQ(site.RoundTripsModelled(), c.expected.round_trips);
  }
}

// A page's 44 pictures and 44 coupon look-ups arrive at once, each on a connection of its own
// that then stays open: the site serves them all at once rather than one connection's requests
// after another's (which would keep a client waiting out an idle connection's keep-alive time).
TEST(RoundTripTest, ServesAPageWorthOfKeptAliveConnectionsAtOnce) {
  constexpr int kConnections = 88;
  SampleSite site;
  ASSERT_TRUE(site.Start());
  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kConnections; ++i) {
      if (round == 0) {
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", site.port()));
        clients.back()->set_keep_alive(true);
        clients.back()->set_read_timeout(3, 0);  // shorter than the site's keep-alive time
      }
      const auto answer = clients[i]->Get("/tmp/tmp.txt");
      ASSERT_TRUE(answer) << "connection " << i << ": " << httplib::to_string(answer.error());
    }
  }
  EXPECT_EQ(site.ConnectionsAccepted(), std::uint64_t{kConnections});
  EXPECT_EQ(site.RoundTripsModelled(), std::uint64_t{3 * kConnections});
}

// The blocking fetch opens a connection for every call, and each pays the handshakes.
TEST(RoundTripTest, EveryBlockingFetchOpensAConnection) {
  SampleSiteOptions options;
  options.tls = true;
  SampleSite site(options);
  ASSERT_TRUE(site.Start());
  FetchOptions fetch;
  fetch.ca_file = site.CertificateFile();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(FetchRaw(site.BaseUrl() + "/tmp/tmp.txt", fetch).error, FetchError::kNone);
  }
  EXPECT_EQ(site.ConnectionsAccepted(), 3u);
  EXPECT_EQ(site.RoundTripsModelled(), 9u);
}

}  // namespace
}  // namespace corvane
