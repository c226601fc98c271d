#include "app/history_fields.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(HistoryFields, TheProductIdIsTheIdParameterOfTheAddress) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://item.taobao.com/item.htm?id=529751299231&ns=1", "529751299231"},
      {"https://s.example/item?ns=1&id=42", "42"},
      {"https://s.example/item?ns=1&id=42#id=7", "42"},
      {"https://s.example/item?nid=5&uid=6", ""},  // other parameters ending in "id"
      {"https://s.example/item?id=", ""},
      {"https://coupon.example/item/index/id/9640910.html", "9640910"},
      {"https://coupon.example/item/index/id/9640910/", "9640910"},
      {"https://s.example/item.htm", ""},
      {"", ""},
  };
  for (const auto& [address, id] : cases) EXPECT_EQ(ProductIdOf(address), id) << address;
}

TEST(HistoryFields, APriceIsTheFirstNumberInItsText) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"12.50", 12.5},
      {" 3 ", 3.0},
      {"\xef\xbf\xa5"
       "8.8",
       8.8},
      {"", std::nullopt},
      {"free", std::nullopt},
  };
  for (const auto& [text, price] : cases) EXPECT_EQ(PriceOf(text), price) << text;
}

TEST(HistoryFields, TimeStampsAreUtcAndSortInTimeOrder) {
  using namespace std::chrono;
  const system_clock::time_point when{milliseconds(1'700'000'000'123)};
  EXPECT_EQ(HistoryTimeStamp(when), "2023-11-14T22:13:20.123Z");
  EXPECT_LT(HistoryTimeStamp(when), HistoryTimeStamp(when + milliseconds(900)));
  EXPECT_LT(HistoryTimeStamp(when + seconds(9)), HistoryTimeStamp(when + seconds(10)));
}

}  // namespace
}  // namespace corvane
