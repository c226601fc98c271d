// Where the price-history window opens, the round figures of its price axis, and its time range.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/windows/price_history/price_history_axis.h"
#include "ui/windows/price_history/price_history_place.h"

namespace corvane {
namespace {

TEST(TimeAxisRange, TicksStandASecondApartAndThePointsClearOfTheEnds) {
  // Sightings a second apart used to get ticks 0.6 s apart, two of them labelled alike.
  const std::int64_t kStart = 1'765'700'000'000;
  for (const std::int64_t span_ms :
       {std::int64_t{0}, std::int64_t{400}, std::int64_t{1000}, std::int64_t{1500},
        std::int64_t{59'000}, std::int64_t{120'000}, std::int64_t{3 * 86'400'000}}) {
    SCOPED_TRACE(span_ms);
    const TimeRange range = TimeAxisRange(kStart, kStart + span_ms);
    ASSERT_GE(range.ticks, 2);
    EXPECT_GE((range.last_ms - range.first_ms) / (range.ticks - 1), 1000);
    EXPECT_LT(range.first_ms, kStart);
    EXPECT_GT(range.last_ms, kStart + span_ms);
  }
  // Either way round.
  const TimeRange reversed = TimeAxisRange(kStart + 5000, kStart);
  EXPECT_LT(reversed.first_ms, kStart);
  EXPECT_GT(reversed.last_ms, kStart + 5000);
}

TEST(PriceAxisTicks, FallOnRoundFiguresAroundThePrices) {
  struct Case {
    double low, high;
    std::vector<double> ticks;
    int decimals;
  };
  const Case cases[] = {
      {433.02, 452.55, {430, 435, 440, 445, 450, 455}, 0},
      {452.55, 452.55, {440, 460, 480}, 0},                 // one price
      {452.55, 433.02, {430, 435, 440, 445, 450, 455}, 0},  // either way round
      {19.9, 29.9, {15, 20, 25, 30, 35}, 0},                // no price on an end
      {0.5, 9.9, {0, 5, 10, 15}, 0},                        // never below 0
      {0, 0, {0, 0.5, 1}, 1},                               // free
      {1.21, 1.38, {1.15, 1.2, 1.25, 1.3, 1.35, 1.4}, 2},   // small steps keep their decimals
      {1200, 3500, {0, 1000, 2000, 3000, 4000}, 0},
      {99.9, 100.1, {99.85, 99.9, 99.95, 100, 100.05, 100.1, 100.15}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    const PriceTicks ticks = PriceAxisTicks(c.low, c.high);
    const std::vector<double> values = ticks.Values();
    ASSERT_EQ(values.size(), c.ticks.size());
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(values[k], c.ticks[k], 1e-9) << k;
    EXPECT_EQ(ticks.decimals, c.decimals);
    EXPECT_NEAR(ticks.last(), c.ticks.back(), 1e-9);
  }
}

TEST(PlaceBeside, OpensBesideTheAskerWhollyOnTheScreen) {
  const QRect screen(0, 0, 1920, 1040);  // a panel under it
  const QSize size(660, 460);
  const int band = 110;  // the asker's band ends here
  struct Case {
    const char* what;
    QRect asker;
    QRect expected;
  };
  const Case cases[] = {
      {"room on the right", {100, 50, 990, 708}, {1090, 50, 660, 460}},
      {"room on the left only", {800, 100, 990, 708}, {140, 100, 660, 460}},
      {"level with a low asker, pushed up", {100, 700, 990, 300}, {1090, 580, 660, 460}},
      {"no room: over the right side, below the band", {0, 0, 1920, 1040}, {1260, band, 660, 460}},
      {"no room, more on the left", {300, 0, 1620, 1040}, {0, band, 660, 460}},
      {"an asker partly off the screen", {-500, -30, 990, 708}, {490, 0, 660, 460}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect place = PlaceBeside(c.asker, size, screen, band);
    EXPECT_EQ(place, c.expected);
    EXPECT_TRUE(screen.contains(place));
  }
  // Larger than the screen: shrunk to it.
  EXPECT_EQ(PlaceBeside({0, 0, 800, 600}, {2000, 900}, {0, 0, 1024, 768}, 80),
            QRect(0, 0, 1024, 768));
}

}  // namespace
}  // namespace corvane
