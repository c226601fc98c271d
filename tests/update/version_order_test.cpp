/*
 * Tests how version text read from the server becomes comparable numbers. TrimVersionText strips
 * blanks and a UTF-8 byte order mark at both ends. ParseVersion accepts only dot-separated decimal
 * pieces within a length limit. CompareVersions orders the parsed numbers. ParseVersion rejects
 * "2.0\n", so callers must trim before parsing.
 */
#include "update/version_order.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// The literals are split after "\xBF" because a hex escape swallows the digits that follow, and
// "\xBF2" would be one byte. The "\r\n" mark case shows the mark is dropped even after leading
// line breaks.
TEST(TrimVersionText, RemovesBlanksAndByteOrderMarkAtTheEndsOnly) {
  struct Case {
    std::string in, out;
  } const cases[] = {
      {"2.1", "2.1"},
      {"2.1\r\n", "2.1"},
      {" \t2.1 \t\r\n\n", "2.1"},
      {"\xEF\xBB\xBF"
       "2.1",
       "2.1"},
      {"\xEF\xBB\xBF  3.0\n", "3.0"},
      {"\r\n\xEF\xBB\xBF"
       "3.0",
       "3.0"},           // a mark after blank lines
      {"2. 1", "2. 1"},  // inner blanks stay, so the text stays malformed
      {"", ""},
      {" \r\n\t", ""},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB", "\xEF\xBB"},  // half a mark is not a mark
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimVersionText(c.in), c.out) << "input: \"" << c.in << "\"";
  }
}

// Leading zeros are accepted ("02.10" gives {2, 10}). Nine digits fit in a piece, and sixteen
// one-digit pieces take 31 bytes.
TEST(ParseVersion, AcceptsDotSeparatedDecimalNumbers) {
  struct Case {
    std::string in;
    VersionNumbers numbers;
  } const cases[] = {
      {"2.0", {2, 0}},
      {"10", {10}},
      {"2.0.1", {2, 0, 1}},
      {"02.10", {2, 10}},
      {"999999999.0", {999999999, 0}},
      {"1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.6", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseVersion(c.in);
    ASSERT_TRUE(parsed.has_value()) << c.in;
    EXPECT_EQ(*parsed, c.numbers) << c.in;
  }
}

// "1234567890" is rejected while "999999999" passes, so a piece holds at most nine digits. Both
// 33-byte texts fail, while the 31-byte one above passes. The NUL case uses the (pointer, length)
// constructor because the plain one would stop at the NUL.
TEST(ParseVersion, RejectsEverythingElse) {
  const std::string rejected[] = {
      "",
      ".",
      "2.",
      ".2",
      "2..0",
      "v2.0",
      "2.0 beta",
      "2,0",
      "-1",
      "+2.0",
      "2.0\n",                              // not trimmed
      "1234567890",                         // ten digits would overflow
      std::string(33, '1'),                 // over the length limit
      "1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.6.7",  // 33 bytes of good pieces
      std::string("2.0\0", 4),              // a NUL byte
      "２.０",                              // full-width digits
      "<html><body>404 Not Found</body></html>",
  };
  for (const std::string& text : rejected) {
    EXPECT_FALSE(ParseVersion(text).has_value()) << "\"" << text << "\"";
  }
}

TEST(CompareVersions, FollowsVersionOrder) {
  struct Case {
    std::string a, b;
    std::strong_ordering order;
  } const cases[] = {
      {"2.0", "2.0", std::strong_ordering::equal},
      {"2.0.0", "2.0", std::strong_ordering::equal},
      {"2", "2.0.0.0", std::strong_ordering::equal},
      {"02.00", "2.0", std::strong_ordering::equal},
      {"2.0.1", "2.0", std::strong_ordering::greater},
      {"2.1", "2.0", std::strong_ordering::greater},
      {"1.9", "2.0", std::strong_ordering::less},
      {"1.99.99", "2.0", std::strong_ordering::less},
      {"2.10", "2.9", std::strong_ordering::greater},  // numbers, not characters
      {"10.0", "9.99", std::strong_ordering::greater},
  };
  for (const Case& c : cases) {
    const auto a = ParseVersion(c.a);
    const auto b = ParseVersion(c.b);
    ASSERT_TRUE(a && b) << c.a << " / " << c.b;
    EXPECT_TRUE(CompareVersions(*a, *b) == c.order) << c.a << " vs " << c.b;
    // `0 <=> order` flips the expected result (less becomes greater), so each case is also checked
    // with its operands swapped.
    EXPECT_TRUE(CompareVersions(*b, *a) == 0 <=> c.order) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace corvane
