/*
 * Table test of SameOrigin. Two addresses match only when scheme, host and port all agree, with
 * case ignored and an omitted port equal to the scheme's default. Empty or unparsable addresses
 * match nothing, not even themselves. Each pair is checked in both orders, so the result must not
 * depend on argument order.
 */
#include "net/request_origin.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SameOriginTest, ComparesSchemeHostAndPort) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"https://s.taobao.com", "https://s.taobao.com/search?q=x", true},
      {"https://s.taobao.com", "HTTPS://S.Taobao.COM/", true},
      {"https://s.taobao.com", "https://s.taobao.com:443/x", true},  // the default port
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/a", true},
      {"https://s.taobao.com", "http://s.taobao.com/", false},
      {"https://s.taobao.com", "https://s.taobao.com:8443/", false},
      {"https://s.taobao.com", "https://taobao.com/", false},
      {"https://s.taobao.com", "https://s.taobao.com.evil.example/", false},
      {"http://127.0.0.1:8080", "http://localhost:8080/", false},
      {"", "https://s.taobao.com/", false},
      {"not an address", "not an address", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(SameOrigin(c.a, c.b), c.same);
    EXPECT_EQ(SameOrigin(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace corvane
