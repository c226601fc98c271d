#include "sources/taobao_search.h"

#include <array>
#include <climits>
#include <string>
#include <utility>

#include "sources/address_completion.h"
#include "sources/capture_decoding.h"
#include "sources/keyword_encoding.h"
#include "sources/pattern_matches.h"
#include "sources/source_fetch.h"

namespace corvane {
namespace {

constexpr int kItemsPerPage = 44;

struct SortEntry {
  TaobaoSort sort;
  std::string_view word;
  std::string_view fragment;
};

constexpr std::array<SortEntry, 6> kSorts = {{
    {TaobaoSort::kDefault, "default", "&sort=default&s="},
    {TaobaoSort::kPopularity, "renqi-desc", "&sort=renqi-desc&s="},
    {TaobaoSort::kSales, "sale-desc", "&sort=sale-desc&s="},
    {TaobaoSort::kCredit, "credit-desc", "&sort=credit-desc&s="},
    {TaobaoSort::kPriceAsc, "price-asc", "&sort=price-asc&s="},
    {TaobaoSort::kPriceDesc, "price-desc", "&sort=price-desc&s="},
}};

constexpr auto kSortWords = [] {
  std::array<std::string_view, kSorts.size()> words{};
  for (std::size_t i = 0; i < kSorts.size(); ++i) words[i] = kSorts[i].word;
  return words;
}();

// Group number of the item pattern that fills each field.
constexpr std::array<std::pair<Field, int>, 6> kGroupFields = {{
    {Field::kName, 1},
    {Field::kImageUrl, 2},
    {Field::kOriginalUrl, 3},
    {Field::kOriginalPrice, 4},
    {Field::kRegion, 5},
    {Field::kPaymentCount, 6},
}};

// The text every match begins with; an item's members start here.
constexpr std::string_view kItemStart = R"("raw_title":")";
// Quotes of seven adjacent members written "name":"value".
constexpr int kAdjacentMemberQuotes = 7 * 4;

// True when the match is seven members standing next to each other: each lazy value then ends at
// its own closing quote, so the match holds exactly the members' quotes. A value that ran on past
// its quote into other members (a member missing, or another one between them) holds more. In
// UTF-8 no byte of a longer character is a quote or a backslash, so bytes can be read one by one.
bool MembersAdjacent(std::string_view match) {
  int quotes = 0;
  std::size_t backslashes = 0;
  for (const char c : match) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"' && backslashes % 2 == 0) ++quotes;
    backslashes = 0;
  }
  return quotes == kAdjacentMemberQuotes;
}

// The records of the item pattern's matches whose members stand next to each other, in order, up
// to kMaxRecordsPerPage of them, from the UTF-8 `page`.
SearchResult RecordsOf(std::string_view page) {
  SearchResult result;
  ForEachItemMatch(TaobaoItemPattern(), page, kItemStart, [&](const MatchView& match) {
    if (!MembersAdjacent(match.Whole())) return true;
    if (!RoomForRecord(result)) return false;
    ProductRecord& record = result.records.emplace_back();
    for (const auto& [field, group] : kGroupFields) {
      record[field] = DecodeJsonCapture(match.Group(group));
    }
    record[Field::kImageUrl] = CompleteAddress(record[Field::kImageUrl], {});
    record[Field::kOriginalUrl] = CompleteAddress(record[Field::kOriginalUrl], {});
    return true;
  });
  return result;
}

}  // namespace

std::string_view TaobaoSortFragment(TaobaoSort sort) {
  for (const SortEntry& e : kSorts) {
    if (e.sort == sort) return e.fragment;
  }
  return kSorts[0].fragment;
}

std::string_view TaobaoSortWord(TaobaoSort sort) {
  for (const SortEntry& e : kSorts) {
    if (e.sort == sort) return e.word;
  }
  return {};
}

std::span<const std::string_view> TaobaoSortWords() {
  return kSortWords;
}

std::optional<TaobaoSort> TaobaoSortFromWord(std::string_view word) {
  for (const SortEntry& e : kSorts) {
    if (e.word == word) return e.sort;
  }
  return std::nullopt;
}

int TaobaoPageValue(int page) {
  // Pages below 1 ask for the first page; the top clamp only keeps the product within an int.
  constexpr int kHighest = INT_MAX / kItemsPerPage;
  if (page < 1) page = 1;
  if (page > kHighest) page = kHighest;
  return (page - 1) * kItemsPerPage;
}

Text TaobaoSearchAddress(const SourceConfig& config, std::string_view keyword, TaobaoSort sort,
                         int page) {
  Text address = config.taobao_base;
  address += "/search?q=";
  address += EncodeKeyword(keyword, config.taobao_charset);
  address += TaobaoSortFragment(sort);
  address += std::to_string(TaobaoPageValue(page));
  return address;
}

const Text& TaobaoItemPattern() {
  static const Text pattern =
      R"pat("raw_title":"(.+?)","pic_url":"(.+?)","detail_url":"(.+?)","view_price":"(.+?)",)pat"
      R"pat("view_fee":".+?","item_loc":"(.+?)","view_sales":"(.+?)")pat";
  return pattern;
}

// The item JSON stands on one line, where a lazy group of an item with a member missing or out of
// place would run on into the next item and swallow it. Searching item by item and keeping only
// adjacent members gives every well-formed item its record and the others none.
SearchResult ParseTaobaoPageResult(std::string_view page) {
  return RecordsOf(page);
}

SourceRequest<SearchResult> TaobaoRequest(const SourceConfig& config, std::string_view keyword,
                                          TaobaoSort sort, int page) {
  return {TaobaoSearchAddress(config, keyword, sort, page), RequestOptions(config),
          [](std::string_view text, SearchResult& result) { result = ParseTaobaoPageResult(text); },
          kTaobaoResultMarker};
}

}  // namespace corvane
