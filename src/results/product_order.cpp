/*
 * Sorts product records by one figure field chosen from the order: prices ascending, coupon and
 * payment count descending. FigureValue reads a field's text as a plain decimal number.
 * OrderRecords pairs each record with that value once, stable-sorts the pairs and moves the
 * records back, so records whose field holds no number go last, in their original order.
 */
#include "results/product_order.h"

#include <algorithm>
#include <charconv>

namespace corvane {
namespace {

struct OrderRule {
  Field field;
  bool descending;
};

// Any order not listed, kSales included, sorts by payment count, largest first.
OrderRule RuleOf(RecordOrder order) {
  switch (order) {
    case RecordOrder::kOriginalPrice:
      return {Field::kOriginalPrice, false};
    case RecordOrder::kCoupon:
      return {Field::kCoupon, true};
    case RecordOrder::kPriceAfterCoupon:
      return {Field::kPriceAfterCoupon, false};
    case RecordOrder::kSales:
      break;
  }
  return {Field::kPaymentCount, true};
}

}  // namespace

std::optional<double> FigureValue(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  int digits = 0;
  int points = 0;
  // Only digits and at most one point pass, so "-3", "1e5" and "1,200" give nullopt.
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void OrderRecords(std::vector<ProductRecord>& records, RecordOrder order) {
  const OrderRule rule = RuleOf(order);
  struct Keyed {
    std::optional<double> figure;
    ProductRecord record;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(records.size());
  for (ProductRecord& record : records) {
    keyed.push_back({FigureValue(record[rule.field]), std::move(record)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&rule](const Keyed& a, const Keyed& b) {
    // Records with a figure go before those without; two without compare equal and keep their
    // order.
    if (!a.figure || !b.figure) return a.figure.has_value() && !b.figure.has_value();
    return rule.descending ? *b.figure < *a.figure : *a.figure < *b.figure;
  });
  for (std::size_t i = 0; i < records.size(); ++i) records[i] = std::move(keyed[i].record);
}

}  // namespace corvane
