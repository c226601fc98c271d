// The coupon site's listing page: product cards in the site's 15-line layout, then page links.
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"

namespace corvane {
namespace {

std::string Indent(int spaces) {
  return std::string(static_cast<std::size_t>(spaces), ' ');
}

// The indentation widths, including the uneven 60 and 56 near the end, reproduce the site's
// markup. Each opening tag has its closing line further down.
std::string ListingCard(const SampleProduct& p, std::string_view base_url) {
  const std::string item = "/item/index/id/" + std::to_string(p.id) + ".html";
  const std::string picture = std::string(base_url) + "/img/p" + std::to_string(p.picture) + "-" +
                              std::to_string(p.id) + ".jpg";
  std::string card;
  card += Indent(16) + "<div class=\"goods-item\">\n";
  card += Indent(20) + "<a class=\"goods-img\" href=\"" + item + "\" target=\"_blank\">\n";
  card += Indent(24) + "<img src=\"" + picture + "\" alt=\"\">\n";
  card += Indent(20) + "</a>\n";
  card += Indent(20) + "<div class=\"goods-info\">\n";
  card += Indent(24) + "<div class=\"goods-price\">\n";
  // The price after the coupon comes first and the original price second, both through
  // FormatCents.
  card += Indent(28) + "<span class=\"price theme-color-8\"><b><i>￥</i>" +
          FormatCents(p.PriceAfterCouponCents(), true) + "</b>券后价</span>\n";
  card += Indent(28) + "<span class=\"old-price\"><i>￥</i>" + FormatCents(p.price_cents, true) +
          "</span>\n";
  card += Indent(28) + "<span class=\"coupon\"><em class=\"coupon-l\"></em>券<b><i>￥</i>" +
          std::to_string(p.coupon_yuan) + "</b><em class=\"coupon-r\"></em></span>\n";
  card += Indent(24) + "</div>\n";
  card += Indent(24) + "<div class=\"goods-title\">\n";
  card +=
      Indent(28) + "<a target=\"_blank\" href=\"" + item + "\">" + HtmlText(p.Title()) + "</a>\n";
  card += Indent(24) + "</div>\n";
  card += Indent(24) + "<div class=\"goods-bottom\">\n";
  // Sales appear here as plain digits, unlike the search page's form in tens of thousands.
  card +=
      Indent(60) + "<span class=\"goods-num\">销量<b>" + std::to_string(p.sales) + "</b></span>\n";
  card += Indent(56) + "<div class=\"goods-shop\">\n";
  card += Indent(32) + (p.tmall ? "<i class=\"tmall\" title=\"天猫\"></i>\n"
                                : "<i class=\"taobao\" title=\"淘宝\"></i>\n");
  card += Indent(28) + "</div>\n";
  card += Indent(24) + "</div>\n";
  card += Indent(20) + "</div>\n";
  card += Indent(16) + "</div>\n";
  return card;
}

// Numbered links close their attribute after the page digits; the previous and next links carry
// one more key after them, as the site writes them.
std::string ListingPager(std::string_view keyword, std::string_view sort_word, int page,
                         int pages) {
  // The keyword and sort word are query-encoded, and the category is fixed at 0. Every link
  // continues with its page number after "&page=".
  const std::string base =
      "/dtk/?r=l&kw=" + QueryValue(keyword) + "&cid=0&s=" + QueryValue(sort_word) + "&page=";
  std::string out = Indent(12) + "<div class=\"page\">\n";
  // `extra` follows the page digits inside the href. For page 2 of 3 this gives
  // "…&page=1&from=prev", a span for 2, a plain link to 3, and "…&page=3&from=next".
  auto link = [&](int to, std::string_view extra, std::string_view label) {
    out += Indent(16) + "<a href=\"" + base + std::to_string(to) + std::string(extra) + "\">" +
           std::string(label) + "</a>\n";
  };
  // The previous link appears only after the first page, and the next link only before the last.
  if (page > 1) link(page - 1, "&from=prev", "上一页");
  for (int n = 1; n <= pages; ++n) {
    if (n == page) {
      out += Indent(16) + "<span class=\"current\">" + std::to_string(n) + "</span>\n";
    } else {
      link(n, "", std::to_string(n));
    }
  }
  if (page < pages) link(page + 1, "&from=next", "下一页");
  out += Indent(12) + "</div>";
  return out;
}

}  // namespace

std::string ListingPage(std::string_view keyword, std::string_view sort_word, int page,
                        std::string_view base_url, int pages, std::int64_t drift_step) {
  // The sort word goes both to SamplePageProducts and into every page link, so later pages keep
  // the same sort.
  const auto products = SamplePageProducts(keyword, SampleSource::kCouponListing, sort_word, page,
                                           kListingPageSize, pages, drift_step);
  std::string body = "<div class=\"main\">\n" + Indent(8) + "<div class=\"goods-list\">\n";
  for (const SampleProduct& p : products) body += ListingCard(p, base_url);
  // With no products, the message sits inside the goods list, and no page links are written.
  if (products.empty()) body += Indent(12) + "<div class=\"no-data\">暂无商品</div>\n";
  body += Indent(8) + "</div>\n";
  if (!products.empty()) body += ListingPager(keyword, sort_word, page, pages) + "\n";
  body += "</div>";
  return HtmlPage(std::string(keyword) + " - 优惠券列表", "", body);
}

}  // namespace corvane
