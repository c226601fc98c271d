// Cutting a page into items before the text every item starts with, and ending a search early.
#include "sources/pattern_matches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

TEST(ItemSlicesTest, CutsBeforeEachStart) {
  struct Case {
    std::string_view page;
    std::string_view start;
    std::vector<std::string_view> slices;
  };
  const Case cases[] = {
      {"x<a>y<a>z", "<a>", {"<a>y", "<a>z"}},
      {"<a><a>", "<a>", {"<a>", "<a>"}},
      {"aaaaa", "aa", {"aa", "aaa"}},
      {"no start here", "<a>", {}},
      // Characters of more than one byte around the starts are kept whole.
      {"中<a>文<a>字", "<a>", {"<a>文", "<a>字"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemSlices(c.page, c.start), c.slices) << c.page;
  }
}

// A handler that wants no more ends the search: neither the rest of the subject nor the items
// after the one it stopped at are searched.
TEST(MatchHandlerTest, AHandlerThatWantsNoMoreEndsTheSearch) {
  const std::string page = "<a>1<a>2<a>3<a>4<a>5";
  const std::vector<std::string> all = {"1", "2", "3", "4", "5"};
  for (std::size_t wanted : {1u, 3u, 6u}) {
    const std::vector<std::string> expected(all.begin(),
                                            all.begin() + std::min(wanted, all.size()));
    std::vector<std::string> seen;
    const MatchHandler take = [&](const MatchView& match) {
      seen.emplace_back(match.Group(1));
      return seen.size() < wanted;
    };
    ForEachItemMatch("<a>(\\d)", page, "<a>", take);
    EXPECT_EQ(seen, expected) << "items, wanting " << wanted;

    seen.clear();
    PatternRunner runner("<a>(\\d)");
    EXPECT_EQ(runner.ForEachMatch(page, take), wanted > all.size()) << "true: searched to the end";
    EXPECT_EQ(seen, expected) << "one subject, wanting " << wanted;
  }
}

}  // namespace
}  // namespace corvane
