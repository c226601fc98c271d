#include "app/history_fields.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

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
