// Room for a large text reads as std::string::resize: the text kept, the new bytes zero.
#include "text/large_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace corvane {
namespace {

TEST(ResizeLarge, KeepsTheTextAndZeroesTheRest) {
  struct Case {
    std::size_t start, size;
  };
  const Case cases[] = {{3, 10}, {3, 9 << 20}, {9 << 20, 10 << 20}, {10 << 20, 5}};
  for (const Case& c : cases) {
    std::string s(c.start, 'x');
    ResizeLarge(s, c.size);
    ASSERT_EQ(s.size(), c.size);
    const std::size_t kept = std::min(c.start, c.size);
    EXPECT_EQ(s.find_first_not_of('x'), kept == c.size ? std::string::npos : kept);
    EXPECT_EQ(s.find_first_not_of('\0', kept), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane
