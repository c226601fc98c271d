// Every source's search against a server that misbehaves: each search ends within the fetch
// timeouts with the reason, or parses what arrived; no record ever carries an address other
// than http(s), and every text stays GBK.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/hostile_server.h"
#include "text/codepage.h"

namespace corvane {
namespace {

using testing::HostileServer;
using testing::ServerFault;

constexpr std::string_view kPageBase = "http://127.0.0.1:1";

// What a search gave, the same for every source.
struct Outcome {
  FetchError error = FetchError::kNone;
  std::vector<Text> texts;      // every field of every record (quick query: every match field)
  std::vector<Text> addresses;  // every address among them
  std::size_t records = 0;
  int http_status = 0;
};

Outcome FromResult(const SearchResult& result) {
  const std::vector<ProductRecord>& records = result.records;
  Outcome outcome{result.error, {}, {}, records.size(), result.http_status};
  for (const ProductRecord& r : records) {
    outcome.texts.insert(outcome.texts.end(), r.fields.begin(), r.fields.end());
    for (Field f : {Field::kImageUrl, Field::kOriginalUrl, Field::kCouponUrl}) {
      outcome.addresses.push_back(r[f]);
    }
  }
  return outcome;
}

// `outcome` with the root of the server it came from written as "{site}" in its addresses: each
// server has a port of its own, and the pages' site-relative links are completed with it.
Outcome WithSiteRoot(Outcome outcome, const std::string& root) {
  for (Text& address : outcome.addresses) {
    if (address.starts_with(root + "/")) address = "{site}" + address.substr(root.size());
  }
  return outcome;
}

struct Source {
  const char* name;
  std::string page;  // the page the server answers (UTF-8, texts hold kMarkedWord)
  std::function<Outcome(const SourceConfig&)> search;
};

std::vector<Source> Sources() {
  const Text keyword = "dress";
  return {
      {"product search", TaobaoSearchPage("dress", "default", 1, kPageBase),
       [=](const SourceConfig& c) {
         return FromResult(Perform(TaobaoRequest(c, keyword, TaobaoSort::kDefault, 1)));
       }},
      {"listing", ListingPage("dress", "sell", 1, kPageBase),
       [=](const SourceConfig& c) {
         return FromResult(Perform(ListingRequest(c, keyword, ListingSort::kSell, 1)));
       }},
      {"keyword search", KeywordSearchPage("dress", 1, kPageBase),
       [=](const SourceConfig& c) { return FromResult(Perform(KeywordRequest(c, keyword, 1))); }},
      {"quick query", QuickQueryPage("dress", kPageBase),
       [=](const SourceConfig& c) {
         const QuickQueryResult r = QuickQuery(c, keyword);
         Outcome outcome{r.error, {}, {}, r.matches.size(), r.http_status};
         for (const QuickQueryMatch& m : r.matches) {
           outcome.texts.insert(outcome.texts.end(),
                                {m.link, m.struck_price, m.price_after_coupon});
           outcome.addresses.push_back(m.link);
         }
         return outcome;
       }},
  };
}

// What each fault must give: the fetch error, and whether the records are those of the page as
// it was meant (kSame), none at all (kNone), or any number (kAny: text in the wrong charset
// may hide a pattern's literal words).
enum class Records { kSame, kNone, kAny };

struct Case {
  const char* what;
  ServerFault fault;
  FetchError error;
  Records records;
  int http_status;  // the status the search reports; -1: whatever the last answer said
};

constexpr Case kCases[] = {
    {"never answers", ServerFault::kNeverAnswers, FetchError::kTimedOut, Records::kNone, 0},
    {"hangs after the request", ServerFault::kHangs, FetchError::kTimedOut, Records::kNone, 0},
    {"drips a byte a second", ServerFault::kDripsAByteASecond, FetchError::kTimedOut,
     Records::kNone, -1},
    {"cuts the body off", ServerFault::kCutsOff, FetchError::kBroken, Records::kNone, -1},
    {"body far over the cap", ServerFault::kFarOverTheCap, FetchError::kTooLarge, Records::kNone,
     -1},
    {"redirect loop", ServerFault::kRedirectLoop, FetchError::kTooManyRedirects, Records::kNone,
     -1},
    {"redirect to file:", ServerFault::kRedirectToFile, FetchError::kRedirectRefused,
     Records::kNone, -1},
    {"redirect to ftp:", ServerFault::kRedirectToFtp, FetchError::kRedirectRefused, Records::kNone,
     -1},
    {"connection refused", ServerFault::kRefused, FetchError::kRefused, Records::kNone, 0},
    {"unknown charset", ServerFault::kUnknownCharset, FetchError::kNone, Records::kSame, 200},
    {"invalid byte sequences", ServerFault::kInvalidBytes, FetchError::kNone, Records::kSame, 200},
    {"GBK declared as UTF-8", ServerFault::kWrongCharset, FetchError::kNone, Records::kAny, 200},
    {"404 page", ServerFault::kNotFound, FetchError::kNone, Records::kNone, 404},
    {"500 page", ServerFault::kServerError, FetchError::kNone, Records::kNone, 500},
};

TEST(HostileServerTest, EverySearchEndsWithTheReasonAndOnlyWebAddresses) {
  for (const Source& source : Sources()) {
    const Outcome clean = [&] {
      HostileServer server(ServerFault::kNone, source.page);
      SourceConfig config;
      config.taobao_base = config.coupon_root = server.BaseUrl();
      return WithSiteRoot(source.search(config), server.BaseUrl());
    }();
    ASSERT_GT(clean.records, 0u) << source.name;
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(source.name) + ": " + c.what);
      HostileServer server(c.fault, source.page);
      SourceConfig config;
      config.taobao_base = config.coupon_root = server.BaseUrl();
      config.fetch.connect_timeout_ms = 500;
      // Short where the timeout is the point, roomy where a busy machine must not make it one.
      config.fetch.total_timeout_ms = c.error == FetchError::kTimedOut ? 1500 : 20'000;
      config.fetch.max_body_bytes = 256 * 1024;
      config.fetch.max_redirects = 3;

      const Outcome outcome = WithSiteRoot(source.search(config), server.BaseUrl());
      EXPECT_EQ(outcome.error, c.error) << DescribeFetchError(outcome.error);
      if (c.http_status >= 0) {
        EXPECT_EQ(outcome.http_status, c.http_status);
      }
      if (c.records == Records::kSame) {
        EXPECT_EQ(outcome.records, clean.records);
        EXPECT_EQ(outcome.addresses, clean.addresses);
      } else if (c.records == Records::kNone) {
        EXPECT_EQ(outcome.records, 0u);
      }
      for (const Text& text : outcome.texts) {
        EXPECT_EQ(Utf8ThroughGbk(text), text) << "not GBK-writable UTF-8: " << text;
      }
      // Text in the wrong charset may hide records, never change an address.
      for (const Text& address : outcome.addresses) {
        EXPECT_NE(std::find(clean.addresses.begin(), clean.addresses.end(), address),
                  clean.addresses.end())
            << address;
      }
    }
  }
}

// Bad byte sequences in a product's name come out as question marks, the rest of it intact.
TEST(HostileServerTest, InvalidBytesBecomeQuestionMarksInTheRecord) {
  const Source listing = Sources()[1];
  HostileServer server(ServerFault::kInvalidBytes, listing.page);
  SourceConfig config;
  config.coupon_root = server.BaseUrl();
  const Outcome outcome = listing.search(config);
  ASSERT_GT(outcome.records, 0u);
  EXPECT_NE(outcome.texts[static_cast<int>(Field::kName)].find("dress?"), Text::npos)
      << outcome.texts[static_cast<int>(Field::kName)];
}

}  // namespace
}  // namespace corvane
