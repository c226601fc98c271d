// The patterns the program itself runs, for the targets that search with them.
#pragma once

#include <array>

#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"

namespace corvane::fuzz {

// Every pattern of the four sources, item and page-number patterns alike.
inline const std::array<const Text*, 6>& ProgramPatterns() {
  static const std::array<const Text*, 6> patterns = {
      &TaobaoItemPattern(),        &ListingItemPattern(),       &ListingPagePattern(),
      &KeywordSearchItemPattern(), &KeywordSearchPagePattern(), &QuickQueryPattern()};
  return patterns;
}

}  // namespace corvane::fuzz
