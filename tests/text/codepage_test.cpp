#include "text/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// The same text in its three forms; each conversion is checked both ways.
struct Forms {
  std::string gbk;
  std::u16string utf16;
  std::string utf8;
};

TEST(CodepageTest, ConvertsBetweenAllThreeForms) {
  const Forms cases[] = {
      {"", u"", ""},
      {"abc 123", u"abc 123", "abc 123"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"\xD6\xD0\xCE\xC4", u"中文", "中文"},
      {"\xA3\xAC\xA1\xA3\xA1\xA1", u"，。　", "，。　"},  // full-width punctuation and space
      {"\xA1\xAF", u"\u2019", "’"},
      {"\x81\x5C", u"乗", "乗"},  // trail byte 0x5C, the backslash
      {"\x81\x75", u"乽", "乽"},  // trail byte 0x75, the letter u
      {"\x80", u"€", "€"},        // the euro sign of code page 936
      {"\xA8\xA6-\xD4\xAA", u"é-元", "é-元"},
  };
  for (const Forms& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(GbkToUtf16(GbkView(c.gbk)), c.utf16);
    EXPECT_EQ(Utf16ToGbk(c.utf16).bytes(), c.gbk);
    EXPECT_EQ(GbkToUtf8(GbkView(c.gbk)), c.utf8);
    EXPECT_EQ(Utf8ToGbk(c.utf8).bytes(), c.gbk);
  }
}

TEST(CodepageTest, EveryDoubleByteCharacterRoundTrips) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string utf16 = GbkToUtf16(GbkView(gbk));
      ASSERT_EQ(utf16.size(), 1u) << std::hex << lead << ' ' << trail;
      if (utf16 == u"?") continue;  // a code the code page leaves unassigned
      ++characters;
      EXPECT_EQ(Utf16ToGbk(utf16).bytes(), gbk) << std::hex << lead << ' ' << trail;
      EXPECT_EQ(Utf8ToGbk(GbkToUtf8(GbkView(gbk))).bytes(), gbk)
          << std::hex << lead << ' ' << trail;
    }
  }
  EXPECT_GT(characters, 21000);  // GBK assigns about 21,900 double-byte characters
}

TEST(CodepageTest, CharacterGbkLacksBecomesOneQuestionMark) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {u"a😀b", "a😀b", "a?b"},  // a surrogate pair is one character
      {u"😀😀", "😀😀", "??"},
      {u"한", "한", "?"},
      {u"x\u00FF", "x\u00FF", "x?"},
      {u"\uFFFD", "\uFFFD", "?"},
      // Tag characters, which the system's converter writes as nothing, and noncharacters.
      {u"a\U000E001Eb", "a\U000E001Eb", "a?b"},
      {u"\U0001F3F4\U000E0067\U000E0062\U000E007F", "\U0001F3F4\U000E0067\U000E0062\U000E007F",
       "????"},
      {u"\U000E0000\U000E0001", "\U000E0000\U000E0001", "??"},
      {u"\uFFFF\U0010FFFF", "\uFFFF\U0010FFFF", "??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16ToGbk(c.utf16).bytes(), c.gbk);
    EXPECT_EQ(Utf8ToGbk(c.utf8).bytes(), c.gbk);
  }
}

TEST(CodepageTest, LoneSurrogateBecomesQuestionMark) {
  const struct {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"a\xD83Dz", "a?z"},           // high surrogate before a letter
      {u"a\xDE00z", "a?z"},           // low surrogate alone
      {u"a\xD83D", "a?"},             // high surrogate at the end
      {u"\xDE00\xD83D", "??"},        // in the wrong order
      {u"\xD83D\xD83D\xDE00", "??"},  // a lone high one, then a pair
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToGbk(c.in).bytes(), c.out) << c.out;
}

TEST(CodepageTest, MalformedGbkBecomesQuestionMarkAndTheRestSurvives) {
  const struct {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"\xFFz", "?z"},              // a byte that cannot start a character
      {"\x81 z", "? z"},            // a lead byte before a byte that cannot follow it
      {"\x81\x7Fz", "?\x7Fz"},      //
      {"\x81\xFFz", "??z"},         // 0xFF cannot follow either, and is read on its own
      {"z\x81", "z?"},              // truncated at the end
      {"\xAA\xA1\xB0\xA1", "?啊"},  // an unassigned pair is one character
      {"\xA1\x40\xD6\xD0", "?中"},  //
      {"\xD6\xD0\xFF\xD6\xD0", "中?中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(GbkToUtf8(GbkView(c.gbk)), c.utf8);
    EXPECT_EQ(GbkToUtf16(GbkView(c.gbk)), GbkToUtf16(GbkView(Utf8ToGbk(c.utf8).bytes())));
  }
}

TEST(CodepageTest, MalformedUtf8BecomesQuestionMarkAndTheRestSurvives) {
  // Each maximal piece of a sequence that cannot be completed is one question mark, wherever it
  // stands; a byte that cannot be part of any sequence is one question mark.
  const struct {
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"\x80z", "?z"},  // a continuation byte alone
      {"\xFE\xFF", "??"},
      {"\xE4\xB8", "?"},                      // truncated at the end
      {"\xE4\xB8z", "?z"},                    // truncated in the middle
      {"\xE4\xB8\xE4\xB8\xAD", "?\xD6\xD0"},  // truncated before a character
      {"\xF0\x9F\x98z", "?z"},
      {"\xC0\xAF", "??"},  // overlong forms
      {"\xE0\x80\xAF", "???"},
      {"\xED\xA0\x80", "???"},       // an encoded surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"a\xC3z\xD6\xD0", "a?z??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gbk);
    EXPECT_EQ(Utf8ToGbk(c.utf8).bytes(), c.gbk);
  }
}

TEST(CodepageTest, LongTextConvertsWhole) {
  std::string gbk;
  for (int i = 0; i < 50000; ++i) gbk += "\xD6\xD0z";
  const std::u16string utf16 = GbkToUtf16(GbkView(gbk));
  ASSERT_EQ(utf16.size(), 100000u);
  EXPECT_EQ(Utf16ToGbk(utf16).bytes(), gbk);
  EXPECT_EQ(Utf8ToGbk(GbkToUtf8(GbkView(gbk))).bytes(), gbk);
}

TEST(CodepageTest, CharsetToGbkDecodesNamedCharsets) {
  const struct {
    std::string bytes;
    std::string charset;
    std::string gbk;
  } cases[] = {
      {"中\xE4", "UTF-8", "\xD6\xD0?"},
      {"中", "utf8", "\xD6\xD0"},
      {"\xD6\xD0\xFF", "gb2312", "\xD6\xD0?"},
      {"\xD6\xD0", "GBK", "\xD6\xD0"},
      {"\x95\x33\x82\x31", "gb18030", "?"},  // a character outside GBK
      {"\xE9", "ISO-8859-1", "\xA8\xA6"},
      {std::string("-N\x3D\xD8\x00\xDE", 6), "UTF-16LE", "\xD6\xD0?"},
      {"", "utf-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    EXPECT_EQ(CharsetToGbk(c.bytes, c.charset), Gbk(c.gbk));
  }
  for (const char* unknown : {"", "no-such-charset", "UTF-8//IGNORE"}) {
    EXPECT_EQ(CharsetToGbk("abc", unknown), std::nullopt) << unknown;
  }
}

// A bad sequence in a multi-byte charset is one '?', and the reading of what follows stays in step.
TEST(CodepageTest, CharsetToGbkBadSequenceCostsOneQuestionMark) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    std::string charset;
    std::string utf8;
  } cases[] = {
      {"A\0B\0\0\xD8"s + "C\0D\0E\0F\0"s, "UTF-16LE", "AB?CDEF"},  // lone high surrogate
      {"\0A\0B\xD8\0"s + "\0C\0D\0E\0F"s, "UTF-16BE", "AB?CDEF"},
      {"\0\xDC"s + "C\0"s, "utf-16le", "?C"},          // lone low surrogate
      {"\0\xD8\0\0"s + "C\0\0\0"s, "UTF-32LE", "?C"},  // a surrogate is no character
      {"A\0B"s, "UTF-16LE", "A?"},                     // half a unit at the end
      {"A\xA4\xFF\xA4\x40"s + "B", "BIG5", "A?一B"},   // bad trail byte
      {"\xA4 B", "big5", "? B"},                       // an ASCII byte reads as itself
      {"\x84\x31\xA5\x30\xD6\xD0", "GB18030", "?中"},  // four bytes past the table
      {"\x8F\xA1\xA1\xA4\xA2", "EUC-JP", "?あ"},       // three bytes, unassigned
      {"\x81\xE9", "WINDOWS-1252", "?é"},              // single-byte: one byte each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset + " " + c.utf8);
    EXPECT_EQ(CharsetToGbk(c.bytes, c.charset), Utf8ToGbk(c.utf8));
  }
}

}  // namespace
}  // namespace corvane
