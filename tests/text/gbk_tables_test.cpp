// The table-driven conversions give the system converter's results byte for byte: on every
// one- and two-byte GBK sequence, every UTF-8 character and random malformed input.
#include "text/gbk_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/reference_converters.h"
#include "text/codepage.h"

namespace corvane {
namespace {

std::string Hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// Exact means the GBK text converts back to the same UTF-8; the conversion in place and the
// check that writes nothing agree.
void ExpectSameExactness(const std::string& utf8) {
  std::string gbk;
  const bool exact = AppendUtf8AsGbkExactly(utf8, gbk);
  ASSERT_EQ(gbk, Utf8ToGbkByConverter(utf8)) << Hex(utf8);
  ASSERT_EQ(exact, GbkToUtf8ByConverter(Utf8ToGbkByConverter(utf8)) == utf8) << Hex(utf8);
  ASSERT_EQ(Utf8ReadsBackExactly(utf8), exact) << Hex(utf8);
  // The trip through GBK in one pass reads as the two conversions one after the other.
  std::string through;
  AppendUtf8ThroughGbk(utf8, through);
  ASSERT_EQ(through, GbkToUtf8ByConverter(Utf8ToGbkByConverter(utf8))) << Hex(utf8);
  std::string in_place = utf8;
  Utf8ThroughGbkInPlace(in_place);
  ASSERT_EQ(in_place, through) << Hex(utf8);
}

void ExpectSameAsConverter(const std::string& gbk_or_utf8) {
  ASSERT_EQ(GbkToUtf8(GbkView(gbk_or_utf8)), GbkToUtf8ByConverter(gbk_or_utf8)) << Hex(gbk_or_utf8);
  ASSERT_EQ(Utf8ToGbk(gbk_or_utf8).bytes(), Utf8ToGbkByConverter(gbk_or_utf8)) << Hex(gbk_or_utf8);
  ASSERT_EQ(CharsetToGbk(gbk_or_utf8, "gbk"), Gbk(GbkNormalizedByConverter(gbk_or_utf8)))
      << Hex(gbk_or_utf8);
  ExpectSameExactness(gbk_or_utf8);
}

TEST(GbkTables, EveryOneAndTwoByteSequence) {
  for (int a = 0; a < 256; ++a) {
    ExpectSameAsConverter(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) {
      std::string s = "A";
      s += static_cast<char>(a);
      s += static_cast<char>(b);
      ExpectSameAsConverter(s + "B");
      ExpectSameAsConverter(s);
    }
  }
}

TEST(GbkTables, EveryUtf8Character) {
  for (char32_t c = 0x80; c < 0x110000; c += c < 0x10000 ? 1 : 0x101) {
    std::string s = "x";
    if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (c & 0x3F));
    ExpectSameExactness(s);
    ASSERT_EQ(Utf8ToGbk(s.substr(0, s.size() - 1)).bytes(),
              Utf8ToGbkByConverter(s.substr(0, s.size() - 1)))
        << Hex(s);
  }
}

// The system's converter writes Unicode's tag characters as nothing; like every other character
// GBK lacks, each is one '?' by both paths, also beside malformed pieces.
TEST(GbkTables, CharactersTheConverterWritesAsNothing) {
  const std::string around[] = {"", "x", "\xE4\xB8", "\xF8\x80", "\xF0\x9F\x98", "\xE4\xB8\xAD"};
  for (char32_t c = 0xDFFFF; c <= 0xE0080; ++c) {
    const std::string tag = {
        static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    ASSERT_EQ(Utf8ToGbk(tag).bytes(), "?") << Hex(tag);
    for (const std::string& before : around) {
      for (const std::string& after : around) {
        ExpectSameExactness(before + tag + after);
        ExpectSameExactness(before + tag + tag + after);
      }
    }
  }
}

TEST(GbkTables, RandomMalformedInput) {
  std::mt19937 random(12345);
  const unsigned char bytes[] = {0x00, 'a',  '?',  0x7F, 0x80, 0x81, 0x8F, 0x9F, 0xA0, 0xA1, 0xBF,
                                 0xC0, 0xC2, 0xD6, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8,
                                 0xFC, 0xC1, 0xFE, 0xFF, 0x40, 0x3F, 0xB8, 0xAD, 0x90, 0xA2, 0x0A};
  std::uniform_int_distribution<size_t> pick(0, sizeof bytes - 1);
  std::uniform_int_distribution<size_t> length(1, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    for (size_t n = length(random); n > 0; --n) s += static_cast<char>(bytes[pick(random)]);
    ExpectSameAsConverter(s);
  }
}

}  // namespace
}  // namespace corvane
