// The sources this program searches, one row each: the word the command line and the history
// know it by, its sorts, the setting of its host, its request and the parse of its pages, and its
// place in deals. The command line's search, parse, deals and watch, and the search windows, all
// read their source here, so adding a source is one id and one row (source_table.cpp), its module
// (address, patterns, parse, request) and its pages in the sample site.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"

namespace corvane {

// Every source, in the order of its row: the order deals take their records in.
enum class SourceId { kTaobao, kListing, kKeyword };

// The setting that holds the host a source's requests go to.
enum class SourceHost {
  kProductSearch,  // SourceConfig::taobao_base, which has a default
  kCouponSite,     // SourceConfig::coupon_root, empty (not configured) until the user sets it
};

struct SourceRow {
  SourceId id;
  std::string_view word;  // its name on the command line and in the history: "taobao", ...
  // The words of its sorts, in the order the command line lists them; empty: it takes no sort.
  std::span<const std::string_view> sorts;
  std::string_view search_sort;   // the sort of a search that names none; empty without sorts
  std::string_view overall_sort;  // its overall ranking: the sort of deals, and of unknown words
  SourceHost host;
  // The request for page `page` (counted from 1) of `keyword` in the order `sort` names; a word
  // the source does not know gives `overall_sort`.
  SourceRequest<SearchResult> (*request)(const SourceConfig& config, std::string_view keyword,
                                         std::string_view sort, int page);
  // The records and page links of a page of the source (UTF-8), as the request's parse reads
  // them; `root` completes addresses that begin with "/" (the coupon site's root).
  SearchResult (*parse)(std::string_view page, std::string_view root);
  bool in_deals;  // corvane-cli deals ranks its records
  // Its records carry no coupon of their own: deals and watch check ask the coupon site's quick
  // query for it.
  bool looks_up_coupons;
};

// Every row, in the order of SourceId.
std::span<const SourceRow> AllSources();
const SourceRow& SourceRowOf(SourceId id);
// The row's word: "taobao", "listing" or "keyword".
std::string_view SourceWord(SourceId id);
// The words of every row, in row order.
std::vector<std::string_view> SourceWords();
// The source whose word is `word`; nullopt for any other word.
std::optional<SourceId> SourceFromWord(std::string_view word);
// Whether `sort` is one of the row's sort words.
bool KnowsSort(const SourceRow& row, std::string_view sort);

// `words` for a message: "a", "a or b", "a, b or c".
std::string OneOf(std::span<const std::string_view> words);

}  // namespace corvane
