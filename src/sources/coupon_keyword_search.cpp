/*
 * Builds the coupon site's keyword search address and turns its result page into records. The card
 * pieces are joined once into a single-line pattern, which ForEachItemMatch runs over the page
 * together with kCardStart, the text every card match begins with. Each match fills one
 * ProductRecord until RoomForRecord refuses, and CouponPath reads the coupon link from the whole
 * match, because the pattern has no group for it. Page numbers come from a separate link pattern,
 * and KeywordRequest bundles the address, options, parser and result marker.
 */
#include "sources/coupon_keyword_search.h"

#include <string>
#include <utility>

#include "sources/address_completion.h"
#include "sources/keyword_encoding.h"
#include "sources/pattern_matches.h"
#include "sources/source_fetch.h"

namespace corvane {
namespace {

// The card, one line of the page, written piece by piece in the order the card shows them.
constexpr std::string_view kItemPieces[] = {
    R"~(d-src="(http://.+?\.jpg)" /></a></div>)~",
    R"~(<h3 class="good-title"><a href="(/item/index/id/\d+\.html)" target="_blank">(.+?)</a>)~",
    R"~(<span class="sold">已售<em>(\d+)</em></span></h3>)~",
    R"~(<div class="good-price"><span class="price-current" ><em>￥</em>(.+?)</span>)~",
    R"~(<span class="des-other"><strong></strong><span class="price-old"><em>￥</em>(.+?)</span>)~",
    R"~(<span class="discount">\(<em>(.+?)</em>折\)</span></span>)~",
    R"~(<div class=".+?"><a href=.+?><em class=".+?"></em><span>(.+?)</span></a></div></div>)~",
    R"~(<a class="y-like my-like" data-pid="\d+" href="javascript:;" title="加入收藏">)~"
    R"~(<i class="like-ico like_\d+"><span class="heart_left"></span>)~"
    R"~(<span class="heart_right"></span></i></a>)~",
    R"~(<div class=".+?"><a href="/quan/jump/id/\d+\.html" target="_blank">)~"
    R"~(<span >领商品券<br><em>省(\d+)元)~",
};

// The text every card match begins with: the picture of the card.
constexpr std::string_view kCardStart = R"(d-src=")";

// The coupon link of a matched card: the last "/quan/jump/id/" in the match is the one of the
// final piece, since only its digits, ".html" and the coupon text follow it.
constexpr std::string_view kCouponPath = "/quan/jump/id/";

// Searching from the end finds the final piece's link; the path runs up to its closing quote, as
// in "/quan/jump/id/42.html". A missing path or quote gives empty text.
Text CouponPath(std::string_view card) {
  const std::size_t start = card.rfind(kCouponPath);
  if (start == std::string_view::npos) return {};
  const std::size_t end = card.find('"', start);
  if (end == std::string_view::npos) return {};
  return Text(card.substr(start, end - start));
}

}  // namespace

Text KeywordSearchAddress(const SourceConfig& config, std::string_view keyword, int page) {
  Text address = config.coupon_root;
  address += "/?m=search&a=index&k=";
  address += EncodeKeyword(keyword, config.coupon_charset);
  address += "&p=";
  address += std::to_string(page);
  return address;
}

const Text& KeywordSearchItemPattern() {
  // The pieces are joined with nothing between them, since a card is one line of the page; the
  // static keeps the result for every later call.
  static const Text pattern = [] {
    Text text;
    for (std::string_view piece : kItemPieces) text += piece;
    return text;
  }();
  return pattern;
}

const Text& KeywordSearchPagePattern() {
  static const Text pattern = R"~(<a href='/\?m=search&a=index&k=.+?&p=(\d+)')~";
  return pattern;
}

SearchResult ParseKeywordSearchPage(std::string_view page, std::string_view root) {
  SearchResult result;
  ForEachItemMatch(KeywordSearchItemPattern(), page, kCardStart, [&](const MatchView& match) {
    // A false return ends the matching, so cards after the limit are not turned into records.
    if (!RoomForRecord(result)) return false;
    ProductRecord& record = result.records.emplace_back();
    record[Field::kImageUrl] = CompleteAddress(match.GroupText(1), root);
    record[Field::kOriginalUrl] = CompleteAddress(match.GroupText(2), root);
    record[Field::kName] = match.GroupText(3);
    record[Field::kPaymentCount] = match.GroupText(4);
    record[Field::kPriceAfterCoupon] = match.GroupText(5);
    record[Field::kOriginalPrice] = match.GroupText(6);
    // Group 9 is the saving in the coupon piece; groups 7 (the discount) and 8 are matched but not
    // stored.
    record[Field::kCoupon] = match.GroupText(9);
    record[Field::kCouponUrl] = CompleteAddress(CouponPath(match.Whole()), root);
    return true;
  });
  // Page links are read over the whole page, independently of how many cards were kept.
  result.pages = CollectPageNumbers(KeywordSearchPagePattern(), page);
  return result;
}

SourceRequest<SearchResult> KeywordRequest(const SourceConfig& config, std::string_view keyword,
                                           int page) {
  // The root is copied into the closure, so the parser does not depend on `config` staying alive.
  return {KeywordSearchAddress(config, keyword, page), RequestOptions(config),
          [root = config.coupon_root](std::string_view text, SearchResult& result) {
            result = ParseKeywordSearchPage(text, root);
          },
          kKeywordSearchResultMarker};
}

}  // namespace corvane
