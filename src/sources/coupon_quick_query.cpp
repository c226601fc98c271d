#include "sources/coupon_quick_query.h"

#include <optional>

#include "results/product_id.h"
#include "sources/address_completion.h"
#include "sources/character_references.h"
#include "sources/decimal_difference.h"
#include "sources/keyword_encoding.h"
#include "sources/pattern_matches.h"
#include "sources/search_result.h"
#include "sources/source_fetch.h"
#include "sources/status_texts.h"
#include "text/codepage.h"

namespace corvane {

Text QuickQueryAddress(const SourceConfig& config, std::string_view keyword) {
  Text address = config.coupon_root;
  address += "/?m=q&a=index&k=";
  address += EncodeKeyword(keyword, config.coupon_charset);
  return address;
}

const Text& QuickQueryPattern() {
  static const Text pattern =
      R"~(</div><dl class="q-ret-meta"><dt><a href="(.+?)" title=".+?" target="_blank">.+?</a></dt>)~"
      R"~(<dd class="q-meta-1"><del>￥(.+?)</del></dd>)~"
      R"~(<dd class="q-meta-2">券后价 <strong>￥      (.+?)</strong>)~";
  return pattern;
}

namespace {

// The text every match begins with: the closing tag in front of a result's title.
constexpr std::string_view kResultStart = R"(</div><dl class="q-ret-meta">)";

// The text of the title attribute in a match: what stands between the end of group 1 (the link)
// and the attribute that follows the title, as the lazy ".+?" of the pattern takes it.
std::string_view MatchedTitle(const MatchView& match) {
  constexpr std::string_view kTitleStart = R"(" title=")";
  constexpr std::string_view kTitleEnd = R"(" target="_blank">)";
  const std::string_view whole = match.Whole();
  const std::string_view link = match.Group(1);
  std::size_t start = static_cast<std::size_t>(link.data() - whole.data()) + link.size();
  if (whole.substr(start, kTitleStart.size()) != kTitleStart) return {};
  start += kTitleStart.size();
  const std::size_t end = whole.find(kTitleEnd, start);
  if (end == std::string_view::npos) return {};
  return whole.substr(start, end - start);
}

// True when `text` is a price figure (CompareDecimal reads it).
bool IsFigure(std::string_view text) {
  return CompareDecimal(text, "0").has_value();
}

}  // namespace

std::vector<QuickQueryMatch> ParseQuickQuery(std::string_view answer, std::string_view root) {
  std::vector<QuickQueryMatch> matches;
  ForEachItemMatch(QuickQueryPattern(), answer, kResultStart, [&](const MatchView& match) {
    // The figure stands right after the six spaces; a seventh space would be taken into the lazy
    // group, and such an answer is not of the form the pattern is written for.
    if (match.Group(3).starts_with(' ')) return true;
    matches.push_back({CompleteAddress(match.GroupText(1), root), match.GroupText(2),
                       match.GroupText(3), DecodeCharacterReferences(MatchedTitle(match))});
    return matches.size() < kMaxRecordsPerPage;
  });
  return matches;
}

SourceRequest<QuickQueryResult> QuickQueryRequest(const SourceConfig& config,
                                                  std::string_view keyword) {
  return {QuickQueryAddress(config, keyword), RequestOptions(config),
          [root = config.coupon_root](std::string_view text, QuickQueryResult& result) {
            result.matches = ParseQuickQuery(text, root);
          },
          kQuickQueryResultMarker};
}

QuickQueryResult QuickQuery(const SourceConfig& config, std::string_view keyword) {
  return Perform(QuickQueryRequest(config, keyword));
}

void ApplyQuickQuery(ProductRecord& record, const std::vector<QuickQueryMatch>& matches) {
  if (matches.empty()) {
    // Clears what an earlier lookup may have filled, so buying falls back to the product page.
    record[Field::kCoupon] = StatusText(StatusTextId::kNoCoupon);
    record[Field::kPriceAfterCoupon].clear();
    record[Field::kCouponUrl].clear();
    return;
  }
  const QuickQueryMatch& first = matches.front();
  // The row's prices come from one answer. Prices move between the search and the look-up, so
  // the look-up's struck-out price replaces the search's; one that is no figure cannot stand as
  // the row's price, and its coupon is not applied.
  if (!IsFigure(first.struck_price)) return;
  if (CompareDecimal(first.struck_price, record[Field::kOriginalPrice]) !=
      std::strong_ordering::equal) {
    record[Field::kOriginalPrice] = first.struck_price;
  }
  record[Field::kPriceAfterCoupon] = first.price_after_coupon;
  record[Field::kCouponUrl] = first.link;
  record[Field::kCoupon] =
      SubtractDecimal(first.struck_price, first.price_after_coupon).value_or("");
}

const QuickQueryMatch* MatchOfProduct(const ProductRecord& record,
                                      const std::vector<QuickQueryMatch>& matches) {
  const Text id = ProductIdOf(record[Field::kOriginalUrl]);
  if (!id.empty()) {
    for (const QuickQueryMatch& match : matches) {
      if (ProductIdOf(match.link) == id) return &match;
    }
  }
  const Text& name = record[Field::kName];
  if (name.empty()) return nullptr;
  for (const QuickQueryMatch& match : matches) {
    // A link that carries an id of its own, other than the record's, is another product's.
    if (!id.empty() && !ProductIdOf(match.link).empty()) continue;
    if (match.title == name && CompareDecimal(match.struck_price, record[Field::kOriginalPrice]) ==
                                   std::strong_ordering::equal) {
      return &match;
    }
  }
  return nullptr;
}

void ApplyQuickQueryOfProduct(ProductRecord& record, const std::vector<QuickQueryMatch>& matches) {
  const QuickQueryMatch* own = MatchOfProduct(record, matches);
  if (own == nullptr) {
    ApplyQuickQuery(record, {});
  } else {
    ApplyQuickQuery(record, {*own});
  }
}

}  // namespace corvane
