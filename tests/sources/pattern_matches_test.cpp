// Cutting a page into items before the text every item starts with.
#include "sources/pattern_matches.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace corvane {
namespace {

TEST(ItemSlicesTest, CutsBeforeEachStartAtACharacterBoundary) {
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
      // The second byte of a two-byte character is no start, even where it looks like one.
      {"\x81<a>b<a>c", "<a>", {"<a>c"}},
      {"\xd6\xd0<a>b", "<a>", {"<a>b"}},
      {"\xff<a>\x81", "<a>", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemSlices(c.page, c.start), c.slices) << c.page;
  }
}

}  // namespace
}  // namespace corvane
