// Finding a piece of text: the first occurrence at or after a position, never one that starts
// before it or runs past the end.
#include "text/find_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// Both ways of finding: the C library's, and the one that looks for the piece's rarest byte
// first.
TEST(FindText, FirstOccurrenceAtOrAfterTheStart) {
  constexpr auto npos = std::string_view::npos;
  // A piece longer than the window is found by the C library.
  const std::string long_piece = std::string(100, 'a') + "b";
  const std::string long_text = "aaaa" + long_piece + "aaaa";
  struct Case {
    std::string_view text, what;
    std::size_t from, found;
  };
  const Case cases[] = {
      {"<a><b><a>", "<a>", 0, 0},
      {"<a><b><a>", "<a>", 1, 6},
      {"<a><b><a>", "<a>", 6, 6},
      {"<a><b><a>", "<a>", 7, npos},
      {"aaaa", "aa", 1, 1},    // occurrences may overlap
      {"<a", "<a>", 0, npos},  // cut short at the end
      {"abc", "abcd", 0, npos},
      {"abc", "c", 3, npos},
      {"abc", "a", 4, npos},  // a start past the end
      {"abc", "", 2, 2},
      {std::string_view("x\0y", 3), std::string_view("\0y", 2), 0, 1},
      // The rare byte ('q', 'x') occurs elsewhere too, or at the piece's very start or end.
      {"q<q<dq<dq", "<dq", 0, 3},
      {"xq<dqq<dq", "<dq", 4, 6},
      {"aaxaaaxb", "xb", 0, 6},
      {"xbxxxb", "xxb", 0, 3},
      {"zdq<dq", "<dq", 0, 3},  // the rare byte in place, the first byte not
      {long_text, long_piece, 0, 4},
      {long_text, long_piece, 5, npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindText(c.text, c.what, c.from), c.found)
        << c.text << " / " << c.what << " @" << c.from;
    EXPECT_EQ(TextFinder(c.what).Find(c.text, c.from), c.found)
        << c.text << " / " << c.what << " @" << c.from;
  }
}

}  // namespace
}  // namespace corvane
