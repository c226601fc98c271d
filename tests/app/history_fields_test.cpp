#include "app/history_fields.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A price is a figure as deals reads it, or no price at all: never the number found in a text.
TEST(HistoryFields, APriceIsAFigureOrNone) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"12.50", 12.5},
      {" 3 ", 3.0},
      {"007", 7.0},
      {"5.", 5.0},
      {".5", 0.5},
      {"1,299.00", std::nullopt},
      {"-5", std::nullopt},
      {"1e3", std::nullopt},
      {"12.5.3", std::nullopt},
      {"\xe7\xba\xa6 3 \xe5\xa4\xa9", std::nullopt},  // "about 3 days"
      {"\xef\xbf\xa5"
       "8.8",
       std::nullopt},  // a currency sign in front
      {"+1", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"free", std::nullopt},
  };
  for (const auto& [text, price] : cases) EXPECT_EQ(PriceOf(text), price) << text;
}

// A field is cut to whole characters: a character of several bytes is kept whole or not at all.
TEST(HistoryFields, FieldsAreCutOnCharacterBoundaries) {
  const std::string cup = "\xe6\x9d\xaf";  // three bytes, one character
  struct Case {
    std::string text;
    std::size_t characters;
    std::string kept;
  };
  const Case cases[] = {
      {"abc", 5, "abc"},
      {"abcdef", 3, "abc"},
      {cup + cup + cup, 2, cup + cup},
      {"a" + cup + "b", 2, "a" + cup},
      {"a\xff" + cup, 2, "a\xff"},  // a malformed byte is one character
      {cup.substr(0, 2), 1, cup.substr(0, 2)},
      {"", 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToCharacters(c.text, c.characters), c.kept) << c.text;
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
