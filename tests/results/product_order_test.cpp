// Ordering the records of a page by a figure: numbers, not texts; no figure last; stable.
#include "results/product_order.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(ProductOrderTest, FiguresAreReadAsDecimalNumbers) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"29.9", 29.9}, {"19.80", 19.8},
      {"30", 30.0},   {" 7 ", 7.0},
      {".5", 0.5},    {"", {}},
      {" ", {}},      {"-3", {}},
      {"1.2.3", {}},  {"12元", {}},
      {".", {}},      {"1e5", {}},
      {"0x10", {}},   {"\xCE\xDE\xC8\xAF", {}},  // "无券"
  };
  for (const auto& c : cases) EXPECT_EQ(FigureValue(c.text), c.value) << '"' << c.text << '"';
}

// A record named `name` whose `field` holds `figure`.
ProductRecord Record(const std::string& name, Field field, const std::string& figure) {
  ProductRecord record;
  record[Field::kName] = name;
  record[field] = figure;
  return record;
}

std::string Names(const std::vector<ProductRecord>& records) {
  std::string names;
  for (const ProductRecord& record : records) names += record[Field::kName];
  return names;
}

TEST(ProductOrderTest, EachOrderSortsItsFieldAsNumbersWithBlanksLastAndTiesInPlace) {
  const struct {
    RecordOrder order;
    Field field;
    const char* expected;
  } cases[] = {
      // Prices from low to high, coupon and sales from high to low.
      {RecordOrder::kOriginalPrice, Field::kOriginalPrice, "cbdaefg"},
      {RecordOrder::kPriceAfterCoupon, Field::kPriceAfterCoupon, "cbdaefg"},
      {RecordOrder::kCoupon, Field::kCoupon, "abdcefg"},
      {RecordOrder::kSales, Field::kPaymentCount, "abdcefg"},
  };
  for (const auto& c : cases) {
    // "100" sorts after "9.5" as a number, not as text; b and d tie and keep their order; e, f
    // and g have no figure and keep theirs at the end.
    std::vector<ProductRecord> records = {
        Record("a", c.field, "100"), Record("b", c.field, "9.50"), Record("c", c.field, "9"),
        Record("d", c.field, "9.5"), Record("e", c.field, ""),     Record("f", c.field, "n/a"),
        Record("g", c.field, ""),
    };
    OrderRecords(records, c.order);
    EXPECT_EQ(Names(records), c.expected) << static_cast<int>(c.order);
    EXPECT_EQ(records[0][c.field], c.expected[0] == 'a' ? "100" : "9");
  }
}

}  // namespace
}  // namespace corvane
