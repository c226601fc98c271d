// Product ids, exact price comparison and the ranking of deals over arbitrary records: ids are
// digits, comparison is a consistent order that agrees with subtraction, and every ranking is
// lowest price first with each id once.
#include <set>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "results/product_id.h"
#include "sources/deals.h"
#include "sources/decimal_difference.h"

using corvane::fuzz::Require;

namespace {

void CheckComparison(std::string_view a, std::string_view b) {
  const auto order = corvane::CompareDecimal(a, b);
  const auto back = corvane::CompareDecimal(b, a);
  Require(order.has_value() == back.has_value(), "both figures or not");
  if (!order) return;
  Require(*back == (0 <=> *order), "the order turns over with the operands");
  // a - b exists exactly when a is not below b.
  Require(corvane::SubtractDecimal(a, b).has_value() == (*order != std::strong_ordering::less),
          "subtraction agrees with comparison");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput input(data, size);
  const std::string_view a = input.Text();
  const std::string_view b = input.Text();
  CheckComparison(a, b);

  // Records of up to three sources: original URL, original price, price after coupon.
  std::vector<corvane::SourceRecords> sources;
  std::size_t records = 0;
  for (int s = 0; s < 3; ++s) {
    corvane::SourceRecords& source = sources.emplace_back();
    source.source = static_cast<corvane::SourceId>(s);
    for (std::uint8_t n = input.Byte() % 8; n > 0; --n) {
      corvane::ProductRecord& record = source.records.emplace_back();
      record[corvane::Field::kOriginalUrl] = input.Text();
      record[corvane::Field::kOriginalPrice] = input.Text();
      record[corvane::Field::kPriceAfterCoupon] = input.Text();
      const corvane::Text id = corvane::ProductIdOf(record[corvane::Field::kOriginalUrl]);
      Require(id.size() <= corvane::kMaxProductIdDigits &&
                  id.find_first_not_of("0123456789") == std::string::npos,
              "ids are digits");
      ++records;
    }
  }
  const std::vector<corvane::Deal> deals = corvane::RankDeals(sources);
  Require(deals.size() <= records, "no more deals than records");
  std::set<corvane::Text> ids;
  const corvane::Text* previous = nullptr;
  for (const corvane::Deal& deal : deals) {
    Require(deal.id.empty() || ids.insert(deal.id).second, "each id once");
    Require(deal.price == corvane::BuyerPrice(deal.record), "the price is the record's");
    Require(!deal.seen_in.empty(), "a deal was seen somewhere");
    if (previous != nullptr) {
      const bool after_none = previous->empty();
      Require(!after_none || deal.price.empty(), "products without a price come last");
      if (!after_none && !deal.price.empty()) {
        Require(corvane::CompareDecimal(*previous, deal.price) != std::strong_ordering::greater,
                "lowest price first");
      }
    }
    previous = &deal.price;
  }
  return 0;
}
