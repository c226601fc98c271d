/*
 * Builds the coupon site's listing address and parses its listing page. The card is kept as
 * fifteen indented lines, which ListingItemPattern joins with newlines into one multi-line
 * pattern. PatternRunner runs that pattern over the page, and each match fills one record until
 * RoomForRecord refuses. The old price is not a group of the pattern, so OldPrice reads it again
 * from the sixth line of the matched text. Sort words map to ListingSort by their position in
 * kSortWords, so the array and the enum must keep the same order.
 */
#include "sources/coupon_listing.h"

#include <array>
#include <string>
#include <utility>

#include "sources/address_completion.h"
#include "sources/keyword_encoding.h"
#include "sources/pattern_matches.h"
#include "sources/source_fetch.h"

namespace corvane {
namespace {

// `indent` is the number of spaces written before the line's text; these spaces are literal in the
// joined pattern and must match the page's own indentation.
struct PatternLine {
  int indent;
  std::string_view text;  // UTF-8
};

// The card as the listing writes it, one entry per line of the page.
constexpr std::array<PatternLine, 15> kItemLines = {{
    {0, R"~(<img src="(.+?)" alt="">)~"},
    {20, "</a>"},
    {20, R"~(<div class=".+?">)~"},
    {24, R"~(<div class=".+?">)~"},
    {28, R"~(<span class=".+?"><b><i>￥</i>(.+?)</b>券后价</span>)~"},
    {28, R"~(<span class="old-price"><i>￥</i>.+?</span>)~"},
    {28,
     R"~(<span class=".+?"><em class=".+?"></em>券<b><i>￥</i>(.+?)</b><em class=".+?"></em></span>)~"},
    {24, "</div>"},
    {24, R"~(<div class=".+?">)~"},
    {28, R"~(<a target="_blank" href="(.+?)">(.+?)</a>)~"},
    {24, "</div>"},
    {24, R"~(<div class=".+?">)~"},
    {60, R"~(<span class="goods-num">销量<b>(.+?)</b></span>)~"},
    {56, R"~(<div class=".+?">)~"},
    {32, R"~(<i class="tmall" title="(.+?)")~"},
}};

// Line 6 of a matched card holds the old price between these two texts.
constexpr std::size_t kOldPriceLine = 5;
constexpr std::string_view kOldPriceEnd = "</span>";

// The figure of the card's old-price element; empty when the match text has no such line.
Text OldPrice(std::string_view card) {
  // The old-price line up to its figure, with its 28-space indent, built once.
  static const std::string prefix = std::string(28, ' ') + R"~(<span class="old-price"><i>￥</i>)~";
  // Skips five newlines to reach line index 5. For a card "a\nb\nc\nd\ne\n" followed by that line,
  // the figure between prefix and "</span>" is returned. A match with fewer lines gives empty
  // text.
  for (std::size_t line = 0; line < kOldPriceLine; ++line) {
    const std::size_t feed = card.find('\n');
    if (feed == std::string_view::npos) return {};
    card.remove_prefix(feed + 1);
  }
  card = card.substr(0, card.find('\n'));
  if (!card.starts_with(prefix) || !card.ends_with(kOldPriceEnd)) return {};
  card.remove_prefix(prefix.size());
  if (card.size() < kOldPriceEnd.size()) return {};
  card.remove_suffix(kOldPriceEnd.size());
  return Text(card);
}

// The word of each sort, in the order of ListingSort.
constexpr std::array<std::string_view, 3> kSortWords = {"sell", "price", "t"};

}  // namespace

std::string_view ListingSortWord(ListingSort sort) {
  const auto index = static_cast<std::size_t>(sort);
  // A value outside the array, such as a cast from an unlisted integer, falls back to "sell".
  return index < kSortWords.size() ? kSortWords[index] : kSortWords[0];
}

std::span<const std::string_view> ListingSortWords() {
  return kSortWords;
}

std::optional<ListingSort> ListingSortFromWord(std::string_view word) {
  for (std::size_t i = 0; i < kSortWords.size(); ++i) {
    // The position is the enum value: "t" at index 2 gives kTime, and any other word gives
    // nullopt.
    if (kSortWords[i] == word) return static_cast<ListingSort>(i);
  }
  return std::nullopt;
}

Text ListingAddress(const SourceConfig& config, std::string_view keyword, ListingSort sort,
                    int page) {
  Text address = config.coupon_root;
  address += "/dtk/?r=l&kw=";
  address += EncodeKeyword(keyword, config.coupon_charset);
  address += "&cid=0&s=";
  address += ListingSortWord(sort);
  address += "&page=";
  address += std::to_string(page);
  return address;
}

const Text& ListingItemPattern() {
  static const Text pattern = [] {
    Text text;
    for (const PatternLine& line : kItemLines) {
      // A newline goes between lines, not after the last, so the pattern ends at the closing quote
      // of the tmall title.
      if (!text.empty()) text += '\n';
      text.append(static_cast<std::size_t>(line.indent), ' ');
      text += line.text;
    }
    return text;
  }();
  return pattern;
}

const Text& ListingPagePattern() {
  static const Text pattern = R"~(page=(\d+)")~";
  return pattern;
}

SearchResult ParseListingPage(std::string_view page, std::string_view root) {
  SearchResult result;
  PatternRunner(ListingItemPattern()).ForEachMatch(page, [&](const MatchView& match) {
    if (!RoomForRecord(result)) return false;
    ProductRecord& record = result.records.emplace_back();
    record[Field::kImageUrl] = CompleteAddress(match.GroupText(1), root);
    record[Field::kPriceAfterCoupon] = match.GroupText(2);
    record[Field::kCoupon] = match.GroupText(3);
    record[Field::kOriginalUrl] = CompleteAddress(match.GroupText(4), root);
    record[Field::kName] = match.GroupText(5);
    record[Field::kPaymentCount] = match.GroupText(6);
    // Groups 1 to 6 are the picture, price after coupon, coupon, link, name and sales; group 7,
    // the tmall title, is not stored, and the coupon URL stays empty.
    record[Field::kOriginalPrice] = OldPrice(match.Whole());
    return true;
  });
  // Every "page=N\"" on the page is collected and handed to PageNumbersOf.
  result.pages = PageNumbersOf(PatternRunner(ListingPagePattern()).FindAll(page));
  return result;
}

SourceRequest<SearchResult> ListingRequest(const SourceConfig& config, std::string_view keyword,
                                           ListingSort sort, int page) {
  return {ListingAddress(config, keyword, sort, page), RequestOptions(config),
          [root = config.coupon_root](std::string_view text, SearchResult& result) {
            result = ParseListingPage(text, root);
          },
          kListingResultMarker};
}

}  // namespace corvane
