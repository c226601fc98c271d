// The coupon site's quick query: a link, a struck-out price and a price after coupon for a keyword.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/product_record.h"
#include "sources/answer_page.h"
#include "sources/pattern_matches.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"

namespace corvane {

struct QuickQueryMatch {
  Text link;                // completed address of the result's title link
  Text struck_price;        // the struck-out price figure
  Text price_after_coupon;  // the figure after the coupon
  // The result's title as its link's title attribute writes it, character references decoded
  // (the attribute lies outside the pattern's groups: it is read from the matched text).
  Text title;
};

// root + "/?m=q&a=index&k=" + encoded keyword.
Text QuickQueryAddress(const SourceConfig& config, std::string_view keyword);
// The quick query has no result marker: the site's answer for a keyword without a coupon is
// not known to carry one, and a product without a coupon must read "无券", not "查询失败".
// Only a login or a check page (or a redirect elsewhere) counts as a failed look-up.
inline constexpr std::string_view kQuickQueryResultMarker = {};
// The quick query pattern (UTF-8, 186 characters).
const Text& QuickQueryPattern();
// Every match of an answer (UTF-8), in order, up to kMaxRecordsPerPage of them (the rest of the
// answer is not read); the link is completed with `root` when it begins with "/". No match:
// empty.
std::vector<QuickQueryMatch> ParseQuickQuery(std::string_view answer, std::string_view root);
struct QuickQueryResult {
  std::vector<QuickQueryMatch> matches;
  FetchError error = FetchError::kNone;
  int http_status = 0;  // status of the answer; 0 when no answer came
  long wait_s = 0;      // with kBusy: the wait the site asked for (FetchResult::wait_s)
  // What the answer was: a result page, or a page that asks for a login or a check first.
  AnswerPage answer;
};
// Whether the answer held a match (what tells a result page from any other, ReadAnswer).
inline bool HeldRecords(const QuickQueryResult& result) {
  return !result.matches.empty();
}
// True when the look-up failed: the fetch failed, the answer was no result page, or the site
// answered with an error status and no match.
inline bool QuickQueryFailed(const QuickQueryResult& result) {
  return result.error != FetchError::kNone || result.answer.kind != PageKind::kResults ||
         (result.matches.empty() && result.http_status >= 400);
}
// The request for `keyword`: its address, the options and ParseQuickQuery.
SourceRequest<QuickQueryResult> QuickQueryRequest(const SourceConfig& config,
                                                  std::string_view keyword);
// Fetches the answer for `keyword` and parses it; a failed fetch gives no matches and its
// reason in `error`.
QuickQueryResult QuickQuery(const SourceConfig& config, std::string_view keyword);

// Fills a product search record from a quick query answer: the first match gives the original
// price (its struck-out price, where it differs by value: the row's prices are the answer's,
// never the search's beside the look-up's), the price after coupon, the coupon URL and the coupon
// (struck-out price minus price after coupon, written with the figures' decimals; left empty when
// the price after coupon is not a number or the difference is negative). A first match whose
// struck-out price is no figure leaves the record as it was. No match writes "无券" into the coupon
// field and clears the price after coupon and the coupon URL.
void ApplyQuickQuery(ProductRecord& record, const std::vector<QuickQueryMatch>& matches);

// The match of `matches` that is shown to be the product of `record`: the first whose link carries
// the record's product id (ProductIdOf its original URL), else the first whose title is the
// record's name and whose struck-out price equals its original price as a decimal figure, of the
// matches whose link carries no id (any, when the record has none): a link with another id is
// another product's. A name finds other products too, so any other match says nothing of this
// one. Null when none is.
const QuickQueryMatch* MatchOfProduct(const ProductRecord& record,
                                      const std::vector<QuickQueryMatch>& matches);

// Fills `record` (a product search record) from the quick query of its name, as ApplyQuickQuery
// does with MatchOfProduct's match alone; without one the record gets "无券", as for an answer
// with no match. What the windows and `deals` apply to a looked-up record.
void ApplyQuickQueryOfProduct(ProductRecord& record, const std::vector<QuickQueryMatch>& matches);

}  // namespace corvane
