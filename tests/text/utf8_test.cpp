// One rule for malformed UTF-8: the longest start of a well-formed sequence is one bad piece.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(DecodeUtf8, ReadsCharactersAndBadPieces) {
  struct Case {
    std::string bytes;
    char32_t code;
    std::size_t length;
    bool ok;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC2\xA9x", 0xA9, 2, true},
      {"\xE6\xB1\xBD", 0x6C7D, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\x80", kReplacementCharacter, 1, false},              // a continuation byte alone
      {"\xC0\xAF", kReplacementCharacter, 1, false},          // overlong lead
      {"\xE0\x80\x80", kReplacementCharacter, 1, false},      // overlong
      {"\xED\xA0\x80", kReplacementCharacter, 1, false},      // surrogate
      {"\xF4\x90\x80\x80", kReplacementCharacter, 1, false},  // past U+10FFFF
      {"\xE6\xB1", kReplacementCharacter, 2, false},          // cut short at the end
      {"\xE6\xB1x", kReplacementCharacter, 2, false},         // cut short before ASCII
      {"\xF0\x9F\x98", kReplacementCharacter, 3, false},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.code, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.ok, c.ok) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(DecodeUtf8("").length, 0u);
}

TEST(AppendUtf8, WritesWhatDecodeReads) {
  for (const char32_t c : {U'A', char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFF},
                           char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string out;
    AppendUtf8(c, out);
    const Utf8Char back = DecodeUtf8(out);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.code, c);
    EXPECT_EQ(back.length, out.size());
  }
}

}  // namespace
}  // namespace corvane
