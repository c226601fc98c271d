// Awkward keywords reach the server intact: whatever the keyword holds (query syntax, quotes,
// Chinese, nothing), the one request each source sends carries it percent-encoded in the chosen
// charset, and decoding the request gives the keyword back. A keyword too long for a request
// line is refused before anything is sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "samplesite/sample_site.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"
#include "text/codepage.h"

namespace corvane {
namespace {

// The value of `name` in the query of a request target, as sent (not decoded).
std::string RawQueryValue(const std::string& target, const std::string& name) {
  const std::size_t query = target.find('?');
  if (query == std::string::npos) return "(no query)";
  const std::string key = name + "=";
  for (std::size_t at = query + 1; at < target.size();) {
    std::size_t end = target.find('&', at);
    if (end == std::string::npos) end = target.size();
    if (target.compare(at, key.size(), key) == 0) {
      return target.substr(at + key.size(), end - at - key.size());
    }
    at = end + 1;
  }
  return "(no " + name + ")";
}

// `raw` decoded, or "(bad: ...)" when it holds anything but letters, digits and %XX.
std::string StrictDecode(const std::string& raw) {
  std::string bytes;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = raw[i];
    if (std::isalnum(c)) {
      bytes += raw[i];
    } else if (c == '%' && i + 2 < raw.size() && std::isxdigit(raw[i + 1]) &&
               std::isxdigit(raw[i + 2])) {
      bytes += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      return "(bad: " + raw.substr(i, 20) + ")";
    }
  }
  return bytes;
}

struct Source {
  const char* name;
  const char* query_name;  // the query value that carries the keyword
  std::function<FetchError(const SourceConfig&, const Text&)> search;
};

const Source kSources[] = {
    {"product search", "q",
     [](const SourceConfig& c, const Text& k) {
       return Perform(TaobaoRequest(c, k, TaobaoSort::kSales, 1)).error;
     }},
    {"listing", "kw",
     [](const SourceConfig& c, const Text& k) {
       return Perform(ListingRequest(c, k, ListingSort::kSell, 1)).error;
     }},
    {"keyword search", "k",
     [](const SourceConfig& c, const Text& k) { return Perform(KeywordRequest(c, k, 1)).error; }},
    {"quick query", "k",
     [](const SourceConfig& c, const Text& k) { return QuickQuery(c, k).error; }},
};

TEST(KeywordRequestTest, EveryKeywordGoesOutPercentEncodedAndDecodesBack) {
  SampleSite site;
  ASSERT_TRUE(site.Start());
  const auto repeat = [](const Text& piece, int times) {
    Text text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct {
    Text keyword;
    bool goes_out;
  } cases[] = {
      {"a&b=c&page=9", true},
      {"#top", true},
      {"100%", true},
      {"%41%zz", true},
      {"a+b", true},
      {"two  words ", true},
      {"say \"hi\" 'x'", true},
      {"<tag>;/?:@", true},
      {"", true},
      {Text("连衣裙 女款"), true},
      {Text("￥29.9　全角"), true},
      {"\xC1\xAC?", true},              // "连" and the '?' a front end puts for an emoji
      {repeat(Text("裙"), 800), true},  // 7 200 bytes as UTF-8: still fits a request line
      {repeat("x", 10'000), false},     // ten thousand characters
      {repeat(Text("裙"), 10'000), false},
  };
  for (const KeywordCharset charset : {KeywordCharset::kUtf8, KeywordCharset::kGbk}) {
    SourceConfig config;
    config.taobao_base = config.coupon_root = site.BaseUrl();
    config.taobao_charset = config.coupon_charset = charset;
    for (const Source& source : kSources) {
      for (const auto& [keyword, goes_out] : cases) {
        SCOPED_TRACE(std::string(source.name) + (charset == KeywordCharset::kGbk ? " gbk " : " ") +
                     keyword.substr(0, 30) + " (" + std::to_string(keyword.size()) + " bytes)");
        site.ClearRequestLog();
        const FetchError error = source.search(config, keyword);
        const std::vector<std::string> log = site.RequestLog();
        if (!goes_out) {
          EXPECT_EQ(error, FetchError::kAddressTooLong) << DescribeFetchError(error);
          EXPECT_TRUE(log.empty());
          continue;
        }
        EXPECT_EQ(error, FetchError::kNone) << DescribeFetchError(error);
        ASSERT_EQ(log.size(), 1u);
        const std::string sent = StrictDecode(RawQueryValue(log[0], source.query_name));
        EXPECT_EQ(sent, charset == KeywordCharset::kGbk ? Utf8ToGbk(keyword).bytes() : keyword);
      }
    }
  }
}

}  // namespace
}  // namespace corvane
