#include <gtest/gtest.h>

#include <optional>

#include "sources/address_completion.h"
#include "sources/capture_decoding.h"
#include "sources/decimal_difference.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

// Only http(s) addresses come out: whatever a record holds may reach the browser.
TEST(SourceHelpersTest, CompleteAddress) {
  const std::string longest = "http://x.test/" + std::string(kMaxAddressLength - 14, 'a');
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"//img.test/a.jpg", "https://img.test/a.jpg"},
      {"/item/index/id/5.html", "http://127.0.0.1:9/item/index/id/5.html"},
      {"http://x.test/a", "http://x.test/a"},
      {"https://x.test/a", "https://x.test/a"},
      {"HTTPS://x.test/a", "HTTPS://x.test/a"},
      {"item?id=1", ""},
      {"javascript:alert(1)", ""},
      {"JavaScript:void(0)", ""},
      {"file:///etc/passwd", ""},
      {"data:text/html,hi", ""},
      {"mailto:a@x.test", ""},
      {"http:x.test", ""},
      {" http://x.test", ""},
      {"", ""},
      {longest, longest},
      {longest + "a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompleteAddress(c.in, "http://127.0.0.1:9"), c.out) << c.in.substr(0, 40);
  }
  // Without a root a "/" path is no web address.
  EXPECT_EQ(CompleteAddress("/item?id=1", ""), "");
}

TEST(SourceHelpersTest, DecodeJsonCapture) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(a\u003db\u0026c)", "a=b&c"},
      {R"(say \"hi\")", R"(say "hi")"},
      {R"(http:\/\/x)", "http://x"},
      {"e%3D%2B%u4E2D%", "e%3D%2B%u4E2D%"},
      {R"(\u4e2d)", "中"},
      {R"(\ud83d\ude00 \u00e9)", "? \xC3\xA9"},  // a character GBK lacks reads '?'
      {"plain", "plain"},
      {"", ""},
      {"ends\\", "ends\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeJsonCapture(c.in), c.out) << c.in;
}

TEST(SourceHelpersTest, SubtractDecimal) {
  const struct {
    const char* a;
    const char* b;
    std::optional<Text> out;
  } cases[] = {
      {"29.9", "19.8", "10.1"},
      {"10", "0.01", "9.99"},
      {" 5 ", "2", "3"},
      {".5", "0.25", "0.25"},
      {"100.00", "99", "1.00"},
      {"1", "2", std::nullopt},
      {"a1", "1", std::nullopt},
      {"1", "-1", std::nullopt},
      {".", "0", std::nullopt},
      {"123456789012345678901234567890", "1", "123456789012345678901234567889"},
  };
  for (const auto& c : cases) EXPECT_EQ(SubtractDecimal(c.a, c.b), c.out) << c.a << " - " << c.b;
}

// A price the program writes on its own has two decimals; what is no figure stays as it was.
TEST(SourceHelpersTest, WithTwoDecimals) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"657.4", "657.40"}, {"30", "30.00"}, {"19.90", "19.90"},     {".5", "0.50"},
               {"1.005", "1.005"},  {" 7 ", "7.00"}, {"约 5 元", "约 5 元"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(WithTwoDecimals(c.in), c.out) << c.in;
}

// Prices compare exactly as numbers: by length of the whole part, never as text and never through
// a floating-point value that two long figures could share.
TEST(SourceHelpersTest, CompareDecimal) {
  using std::strong_ordering;
  const struct {
    const char* a;
    const char* b;
    std::optional<strong_ordering> order;
  } cases[] = {
      {"19.9", "19.90", strong_ordering::equal},
      {"007", "7", strong_ordering::equal},
      {".5", "0.50", strong_ordering::equal},
      {"9.5", "10", strong_ordering::less},
      {"100", "99.99", strong_ordering::greater},
      {"0.05", "0.1", strong_ordering::less},
      {" 3 ", "3.0", strong_ordering::equal},
      {"12345678901234567890.01", "12345678901234567890.02", strong_ordering::less},
      {"", "1", std::nullopt},
      {"1", "1.2万", std::nullopt},
      {"-1", "1", std::nullopt},
      {"1.2.3", "1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareDecimal(c.a, c.b), c.order) << c.a << " <=> " << c.b;
    // The other way round, the order turns over.
    const auto back = CompareDecimal(c.b, c.a);
    EXPECT_EQ(back.has_value(), c.order.has_value());
    if (back && c.order) {
      EXPECT_EQ(*back, 0 <=> *c.order) << c.b << " <=> " << c.a;
    }
  }
}

}  // namespace
}  // namespace corvane
