#include "results/product_id.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ProductIdTest, TheIdParameterOrTheCouponSiteItemPathNamesTheProduct) {
  const struct {
    const char* address;
    const char* id;
  } cases[] = {
      {"https://item.taobao.com/item.htm?id=582336285896", "582336285896"},
      {"http://127.0.0.1:8123/item?spm=a.b&id=5823&ns=1", "5823"},
      {"http://x.test/item?id=11&id=22", "11"},            // the first one
      {"http://x.test/item?id=5823#id=9", "5823"},         // not the fragment
      {"http://x.test/item?pid=7&uid=8", ""},              // keys ending in "id" are others
      {"http://x.test/item?id=", ""},                      // empty
      {"http://x.test/item?id=58a3", ""},                  // not digits
      {"http://x.test/item/index/id/77.html?id=abc", ""},  // the parameter decides
      {"http://x.test/item/index/id/1482442.html", "1482442"},
      {"http://x.test/quan/jump/id/9.html", "9"},
      {"http://x.test/item/index/id/.html", ""},
      {"http://x.test/id/12/page.html", ""},
      {"http://x.test/item?id=123456789012345678901", ""},  // longer than any id
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProductIdOf(c.address), c.id) << c.address;
}

}  // namespace
}  // namespace corvane
