#include "sources/coupon_quick_query.h"

#include <optional>

#include "sources/address_completion.h"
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

}  // namespace

std::vector<QuickQueryMatch> ParseQuickQuery(std::string_view answer, std::string_view root) {
  std::vector<QuickQueryMatch> matches;
  ForEachItemMatch(QuickQueryPattern(), answer, kResultStart, [&](const MatchView& match) {
    // The figure stands right after the six spaces; a seventh space would be taken into the lazy
    // group, and such an answer is not of the form the pattern is written for.
    if (match.Group(3).starts_with(' ')) return true;
    matches.push_back(
        {CompleteAddress(match.GroupText(1), root), match.GroupText(2), match.GroupText(3)});
    return matches.size() < kMaxRecordsPerPage;
  });
  return matches;
}

SourceRequest<QuickQueryResult> QuickQueryRequest(const SourceConfig& config,
                                                  std::string_view keyword) {
  return {QuickQueryAddress(config, keyword), RequestOptions(config),
          [root = config.coupon_root](std::string_view text, QuickQueryResult& result) {
            result.matches = ParseQuickQuery(text, root);
          }};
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
  record[Field::kPriceAfterCoupon] = first.price_after_coupon;
  record[Field::kCouponUrl] = first.link;
  record[Field::kCoupon] =
      SubtractDecimal(first.struck_price, first.price_after_coupon).value_or("");
}

}  // namespace corvane
