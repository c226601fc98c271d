/*
 * Checks the status texts, busy window titles and count line against fixed bytes. Each status text
 * goes through Utf8ToGbk and is compared byte for byte and by length. A busy title is checked as
 * the plain title plus a fixed suffix, and the true form adds three spaces. The count line must
 * put the number between a fixed head and tail.
 */
#include "sources/status_texts.h"

#include <gtest/gtest.h>

#include <string_view>

#include "text/codepage.h"

namespace corvane {
namespace {

// Expected bytes are written as GBK escapes, so the check holds the texts to the exact characters
// the windows show, not to another spelling of them.
struct ExpectedText {
  StatusTextId id;
  std::string_view gbk;
  // The byte count is typed by hand, so an expected escape list that was itself mistyped still
  // fails on its length.
  std::size_t size;
};

TEST(StatusTextsTest, EveryTextHasItsExactGbkBytes) {
  const ExpectedText cases[] = {
      {StatusTextId::kNoSearch,
       "\xBB\xB9\xCE\xB4\xBD\xF8\xD0\xD0\xCB\xD1\xCB\xF7\xBB\xF2\xCE\xB4\xCB\xD1\xCB\xF7\xB5\xBD"
       "\xCF\xE0\xB9\xD8\xC4\xDA\xC8\xDD",
       30},
      {StatusTextId::kPagingError, "\xB7\xAD\xD2\xB3\xB4\xED\xCE\xF3", 8},
      {StatusTextId::kBadEntry, "\xCA\xFD\xBE\xDD\xCC\xEE\xD0\xB4\xB4\xED\xCE\xF3", 12},
      {StatusTextId::kDisplayLimitExceeded,
       "\xD2\xBB\xB4\xCE\xD7\xEE\xB6\xE0\xD6\xBB\xC4\xDC\xCF\xD4\xCA\xBE"
       "75\xCC\xF5\xCA\xFD\xBE\xDD",
       24},
      {StatusTextId::kNoProductChosen, "\xCE\xB4\xD1\xA1\xD4\xF1\xC9\xCC\xC6\xB7", 10},
      {StatusTextId::kSelectRowFirst,
       "\xC7\xEB\xCF\xC8\xB5\xE3\xBB\xF7\xD7\xF3\xBC\xFC\xD1\xA1\xC0\xB6\xD2\xBB\xD0\xD0", 20},
      {StatusTextId::kNotSelected, "\xCE\xB4\xD1\xA1\xD6\xD0\xC9\xCC\xC6\xB7", 10},
      {StatusTextId::kNotSelectedToBuy,
       "\xCE\xB4\xD1\xA1\xD6\xD0\xC9\xCC\xC6\xB7\xA3\xAC\xC7\xEB\xB5\xE3\xBB\xF7\xCA\xF3\xB1\xEA"
       "\xD7\xF3\xBC\xFC\xD1\xA1\xD6\xD0\xC4\xE3\xD0\xE8\xD2\xAA\xB9\xBA\xC2\xF2\xB5\xC4\xC9\xCC"
       "\xC6\xB7",
       46},
      {StatusTextId::kNoCoupon, "\xCE\xDE\xC8\xAF", 4},
      {StatusTextId::kSeparatorBar, "|", 1},
  };
  for (const ExpectedText& c : cases) {
    const Gbk gbk = Utf8ToGbk(StatusText(c.id));
    // Streaming the id as an int names the failing case, since the messages alone look alike.
    EXPECT_EQ(gbk.bytes(), c.gbk) << static_cast<int>(c.id);
    EXPECT_EQ(gbk.bytes().size(), c.size) << static_cast<int>(c.id);
  }
}

// The Taobao search window's title and its two busy forms, byte for byte.
TEST(StatusTextsTest, BusyTitlesExtendTheNormalTitle) {
  const Text normal = " Corvane--淘宝全站搜索";
  const std::string normal_gbk = " Corvane--\xCC\xD4\xB1\xA6\xC8\xAB\xD5\xBE\xCB\xD1\xCB\xF7";
  const std::string busy_gbk =
      normal_gbk + "       \xD5\xFD\xD4\xDA\xB2\xE9\xD1\xAF\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3......";
  EXPECT_EQ(Utf8ToGbk(normal).bytes(), normal_gbk);
  // The true form is the false form plus three trailing spaces.
  EXPECT_EQ(Utf8ToGbk(BusyTitle(normal, true)).bytes(), busy_gbk + "   ");
  EXPECT_EQ(Utf8ToGbk(BusyTitle(normal, false)).bytes(), busy_gbk);
  // 51 bytes: 22 for the normal title (10 ASCII plus 12 escaped), then 7 spaces, 16 escaped bytes
  // and 6 dots.
  EXPECT_EQ(busy_gbk.size(), 51u);
  // Any window's title takes the same busy words.
  const Text picks = " 精品搜索 ";
  // substr(normal.size()) cuts the busy suffix off, which holds only if BusyTitle appends without
  // changing the title.
  EXPECT_EQ(BusyTitle(picks, false), picks + BusyTitle(normal, false).substr(normal.size()));
  EXPECT_EQ(BusyTitle(picks, true), picks + BusyTitle(normal, true).substr(normal.size()));
}

TEST(StatusTextsTest, CountLineWrapsTheDigitsAndEndsWithASpace) {
  const Text head = "共搜索到：";
  const Text tail = " 条记录 ";
  EXPECT_EQ(CountLine(1), head + "1" + tail);
  EXPECT_EQ(CountLine(120), head + "120" + tail);
  // Zero still gets the head and tail rather than an empty line.
  EXPECT_EQ(CountLine(0), head + "0" + tail);
  // The expected kDisplayLimitExceeded bytes hold the ASCII digits 75, so this ties the constant
  // to that text.
  EXPECT_EQ(kDisplayLimit, 75);
}

}  // namespace
}  // namespace corvane
