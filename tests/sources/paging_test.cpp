/*
 * Tests how PageCursor answers paging requests and how CheckDisplayCount checks the display-count
 * box. Record takes the current page, the record count and optionally the page links, and
 * Previous, Next and Jump then answer with a PagingAnswer: a page number, or 0 with a status text.
 * There are three refusals: NoSearch before any search or after one with no records, PagingError
 * for a page outside the known ones, and BadEntry for box text that is not a plain positive
 * decimal. PagingState keeps the keyword, the sort and the cursor together, and a copy of it
 * compares equal to the original.
 */
#include "sources/paging.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "sources/status_texts.h"
#include "sources/taobao_search.h"

namespace corvane {
namespace {

const Text& NoSearch() {
  return StatusText(StatusTextId::kNoSearch);
}
const Text& PagingError() {
  return StatusText(StatusTextId::kPagingError);
}
const Text& BadEntry() {
  return StatusText(StatusTextId::kBadEntry);
}

PagingAnswer Page(int page) {
  return {page, {}};
}
// A refusal carries page 0, so two refusals are equal only when their status texts match.
PagingAnswer Refused(const Text& text) {
  return {0, text};
}

TEST(PagingTest, EveryStepIsRefusedBeforeAnySearchOrAfterAnEmptyOne) {
  PageCursor fresh;
  PageCursor empty;
  const std::vector<int> links = {2, 3};
  // With zero records the cursor answers as if no search had happened, even though it has links,
  // and Jump("abc") gets NoSearch rather than BadEntry.
  empty.Record(1, 0, links);
  for (const PageCursor& cursor : {fresh, empty}) {
    EXPECT_EQ(cursor.Previous(), Refused(NoSearch()));
    EXPECT_EQ(cursor.Next(), Refused(NoSearch()));
    EXPECT_EQ(cursor.Jump("2"), Refused(NoSearch()));
    EXPECT_EQ(cursor.Jump("abc"), Refused(NoSearch()));
  }
}

TEST(PagingTest, StepsStayWithinTheKnownPages) {
  PageCursor cursor;
  const std::vector<int> links = {2, 3, 5, 4};  // the largest need not come last
  cursor.Record(1, 20, links);
  // The last page is the largest link, not the last one: {2, 3, 5, 4} gives 5.
  EXPECT_EQ(cursor.last_page(), 5);
  EXPECT_EQ(cursor.Previous(), Refused(PagingError()));
  EXPECT_EQ(cursor.Next(), Page(2));

  cursor.Record(5, 20, std::vector<int>{1, 2, 3, 4});  // the last page links only back
  EXPECT_EQ(cursor.last_page(), 5);
  EXPECT_EQ(cursor.Previous(), Page(4));
  EXPECT_EQ(cursor.Next(), Refused(PagingError()));

  // With no links only the current page is known, so Next is refused but a jump to page 1 itself
  // is allowed.
  cursor.Record(1, 3, {});  // one page, no links
  EXPECT_EQ(cursor.Next(), Refused(PagingError()));
  EXPECT_EQ(cursor.Jump("1"), Page(1));
}

TEST(PagingTest, JumpBoxTexts) {
  PageCursor cursor;
  // Page 2 with links 1, 3 and 7 gives a last page of 7. A number past 7, including one that
  // overflows, gets PagingError; signs, decimals, inner spaces and non-ASCII digits get BadEntry;
  // leading zeros and surrounding tabs or spaces are accepted.
  cursor.Record(2, 10, std::vector<int>{1, 3, 7});
  const struct {
    const char* box;
    PagingAnswer answer;
  } cases[] = {
      {"7", Page(7)},
      {" 3 ", Page(3)},
      {"2", Page(2)},
      {"8", Refused(PagingError())},
      {"99999999999999999999", Refused(PagingError())},
      {"0", Refused(BadEntry())},
      {"-1", Refused(BadEntry())},
      {"+3", Refused(BadEntry())},
      {"2.5", Refused(BadEntry())},
      {"", Refused(BadEntry())},
      {"   ", Refused(BadEntry())},
      {"a3", Refused(BadEntry())},
      {"\xA3\xB3", Refused(BadEntry())},  // a full-width digit
      {"3a", Refused(BadEntry())},
      {"1 2", Refused(BadEntry())},
      {"007", Page(7)},
      {"\t3\t", Page(3)},
      {"-99999999999999999999", Refused(BadEntry())},
  };
  for (const auto& c : cases) EXPECT_EQ(cursor.Jump(c.box), c.answer) << "[" << c.box << "]";
}

TEST(PagingTest, ProductSearchPagesUpToTheCap) {
  PageCursor cursor;
  // Without links the last page is kOpenEndedLastPage, and the jumps below show it is 100.
  cursor.Record(1, 44);
  EXPECT_EQ(cursor.last_page(), kOpenEndedLastPage);
  EXPECT_EQ(cursor.Next(), Page(2));
  EXPECT_EQ(cursor.Jump("100"), Page(100));
  EXPECT_EQ(cursor.Jump("101"), Refused(PagingError()));
  cursor.Record(kOpenEndedLastPage, 44);
  EXPECT_EQ(cursor.Next(), Refused(PagingError()));
  // The value for the cap page, 4356, equals 99 × 44.
  EXPECT_EQ(TaobaoPageValue(kOpenEndedLastPage), 4356);
}

TEST(PagingTest, StateKeepsKeywordAndSortOfTheLastSearch) {
  PagingState<TaobaoSort> state;
  state.keyword = "\xC5\xA3\xC4\xCC";
  state.sort = TaobaoSort::kSales;
  state.cursor.Record(3, 44);
  const PagingState<TaobaoSort> copy = state;
  EXPECT_EQ(copy, state);
  EXPECT_EQ(copy.cursor.Previous(), Page(2));
  // Clear puts the cursor back to its state before any search.
  state.cursor.Clear();
  EXPECT_EQ(state.cursor.Next(), Refused(NoSearch()));
  PagingState<> picks;
  EXPECT_EQ(picks.cursor.Previous(), Refused(NoSearch()));
}

TEST(PagingTest, DisplayCount) {
  const Text& limit = StatusText(StatusTextId::kDisplayLimitExceeded);
  const struct {
    const char* box;
    // Counts from 1 to 75 are accepted. Anything larger, including 2147483648 and a 20-digit
    // number, gets the limit text rather than BadEntry, while "00" counts as zero and gets
    // BadEntry.
    PagingAnswer answer;
  } cases[] = {
      {"75", Page(75)},
      {"1", Page(1)},
      {"76", Refused(limit)},
      {"1000", Refused(limit)},
      {"0", Refused(BadEntry())},
      {"x", Refused(BadEntry())},
      {"", Refused(BadEntry())},
      // What a user may type by mistake or on purpose.
      {" 20\t", Page(20)},
      {"007", Page(7)},
      {"-5", Refused(BadEntry())},
      {"+5", Refused(BadEntry())},
      {"00", Refused(BadEntry())},
      {"7 5", Refused(BadEntry())},
      {"1e2", Refused(BadEntry())},
      {"5x", Refused(BadEntry())},
      {"\xA3\xB7\xA3\xB5", Refused(BadEntry())},  // full-width "75"
      {"\xA1\xA1"
       "5",
       Refused(BadEntry())},  // a full-width space in front
      {"99999999999999999999", Refused(limit)},
      {"2147483648", Refused(limit)},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckDisplayCount(c.box), c.answer) << c.box;
}

}  // namespace
}  // namespace corvane
