// The coupon site's keyword search page: each product card on one line, then page links.
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"

namespace corvane {
namespace {

// Sales as the site writes them: digits, or tens of thousands with one decimal ("1.2万").
std::string SoldText(int sales) {
  // Tenths are truncated, not rounded. For 12345, 12345 / 10000 is 1 and 12345 / 1000 % 10 is 2,
  // giving "1.2万"; 19999 gives "1.9万".
  if (sales < 10000) return std::to_string(sales);
  return std::to_string(sales / 10000) + "." + std::to_string(sales / 1000 % 10) + "万";
}

// The price after coupon in tenths of the original price, one decimal.
std::string DiscountText(const SampleProduct& p) {
  // Rounds half up to the nearest tenth; price_cents must be positive. For example, a price of
  // 2990 and 1990 after the coupon gives (199000 + 1495) / 2990 = 67, which prints "6.7".
  const int tenths = (p.PriceAfterCouponCents() * 100 + p.price_cents / 2) / p.price_cents;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string SearchCard(const SampleProduct& p, std::string_view base_url) {
  const std::string id = std::to_string(p.id);
  // The item and coupon links are relative to the site; only the picture address is built on
  // base_url.
  const std::string item = "/item/index/id/" + id + ".html";
  const std::string coupon = "/quan/jump/id/" + id + ".html";
  const std::string picture =
      std::string(base_url) + "/img/p" + std::to_string(p.picture) + "-" + id + ".jpg";
  // The picture address goes in d-src, while src always holds the same placeholder image.
  std::string card = "<li class=\"good-list-item\"><div class=\"good-pic\"><a href=\"" + item +
                     "\" target=\"_blank\"><img src=\"/static/images/grey.gif\" d-src=\"" +
                     picture + "\" /></a></div>";
  // Only the title passes through HtmlText; every other value inserted is made of digits or fixed
  // text.
  card += "<h3 class=\"good-title\"><a href=\"" + item + "\" target=\"_blank\">" +
          HtmlText(p.Title()) + "</a><span class=\"sold\">已售<em>" + SoldText(p.sales) +
          "</em></span></h3>";
  card += "<div class=\"good-price\"><span class=\"price-current\" ><em>￥</em>" +
          FormatCents(p.PriceAfterCouponCents(), true) + "</span>";
  card += "<span class=\"des-other\"><strong></strong><span class=\"price-old\"><em>￥</em>" +
          FormatCents(p.price_cents, true) + "</span><span class=\"discount\">(<em>" +
          DiscountText(p) + "</em>折)</span></span>";
  card += "<div class=\"good-tag\"><a href=\"" + coupon +
          "\" target=\"_blank\"><em class=\"tag-ico\"></em><span>" +
          std::string(p.tmall ? "天猫" : "淘宝") + "</span></a></div></div>";
  card += "<a class=\"y-like my-like\" data-pid=\"" + id +
          "\" href=\"javascript:;\" title=\"加入收藏\"><i class=\"like-ico like_" + id +
          "\"><span class=\"heart_left\"></span><span class=\"heart_right\"></span></i></a>";
  // The coupon is a whole number of yuan, so no FormatCents is needed. Each card ends with a
  // newline, putting one card on each line.
  card += "<div class=\"good-quan\"><a href=\"" + coupon +
          "\" target=\"_blank\"><span >领商品券<br><em>省" + std::to_string(p.coupon_yuan) +
          "元</em></span></a></div></li>\n";
  return card;
}

std::string SearchPager(std::string_view keyword, int page, int pages) {
  // The keyword is encoded with QueryValue, and each link appends its page number after "&p=".
  const std::string base = "/?m=search&a=index&k=" + QueryValue(keyword) + "&p=";
  std::string out = "<div class=\"pagination\">";
  auto link = [&](int to, std::string_view label) {
    out += "<a href='" + base + std::to_string(to) + "'>" + std::string(label) + "</a>";
  };
  // For page 1 of 3: no previous link, a current-page span for 1, links to 2 and 3, and a next
  // link to 2. With pages below 1, only a previous link can appear.
  if (page > 1) link(page - 1, "上一页");
  for (int n = 1; n <= pages; ++n) {
    if (n == page) {
      out += "<span class=\"current\">" + std::to_string(n) + "</span>";
    } else {
      link(n, std::to_string(n));
    }
  }
  if (page < pages) link(page + 1, "下一页");
  out += "</div>";
  return out;
}

}  // namespace

std::string KeywordSearchPage(std::string_view keyword, int page, std::string_view base_url,
                              int pages, std::int64_t drift_step) {
  // This source passes an empty sort word, along with the page size of the keyword search.
  const auto products = SamplePageProducts(keyword, SampleSource::kCouponSearch, "", page,
                                           kKeywordSearchPageSize, pages, drift_step);
  std::string body = "<div class=\"search-result\">\n<ul class=\"good-list\">\n";
  for (const SampleProduct& p : products) body += SearchCard(p, base_url);
  body += "</ul>\n";
  // A page with no products shows the no-data message instead of page links.
  if (products.empty()) {
    body += "<div class=\"no-data\">没有找到相关商品</div>\n";
  } else {
    body += SearchPager(keyword, page, pages) + "\n";
  }
  body += "</div>";
  return HtmlPage(std::string(keyword) + " - 搜索结果", "", body);
}

}  // namespace corvane
