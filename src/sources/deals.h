// The best deal across sources: the records of one product from every source merged by the
// product's id, and the products ranked by the price a buyer pays, lowest first.
#pragma once

#include <string_view>
#include <vector>

#include "results/product_record.h"
#include "sources/coupon_quick_query.h"
#include "sources/source_table.h"
#include "text/text.h"

namespace corvane {

// The records one source gave, in page order.
struct SourceRecords {
  SourceId source;
  std::vector<ProductRecord> records;
};

struct Deal {
  Text id;  // the product id (ProductIdOf the original URL); empty when the record had none
  // The record with the lowest price; a name, picture or product address it lacks is taken from
  // the product's other records.
  ProductRecord record;
  Text price;                           // BuyerPrice of `record`; empty when it has none
  SourceId source = SourceId::kTaobao;  // where `record` came from
  std::vector<SourceId> seen_in;        // every source that listed the product, in row order
};

// The price a buyer pays for `record`: its price after coupon when that is a figure (digits with
// at most one decimal point), else its original price when that is one; the empty text when
// neither is.
Text BuyerPrice(const ProductRecord& record);

// One deal per product, lowest price first. Records with the same non-empty product id are one
// product; a record without an id is a product of its own. Of a product's records the one with
// the lowest price wins; on a tie, the one taken first. Records are taken source by source in the
// order given, each in page order; products of equal price keep the order in which their first
// record was taken, and products without a price come last, in that order too.
std::vector<Deal> RankDeals(const std::vector<SourceRecords>& sources);

}  // namespace corvane
