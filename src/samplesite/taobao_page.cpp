// The product search page: the item data stands in `g_page_config` inside a page script, with
// the members and escapes the real search pages use.
#include <algorithm>
#include <charconv>
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"

namespace corvane {
namespace {

// The value passes through ScriptString, so titles and shop names get whatever escaping it
// applies.
std::string Member(std::string_view name, std::string_view value) {
  std::string out = "\"";
  out += name;
  out += "\":";
  out += ScriptString(value);
  return out;
}

// Picture index kSamplePictureCount - 1 gets a PNG and every other index a JPEG; the id after "-"
// only names the file. For example, picture 2 of product 77 gives base_url + "/img/p2-77.jpg".
std::string PictureUrl(const SampleProduct& p, std::string_view base_url) {
  // One picture in eight is a PNG, as on the real site where most are JPEG.
  const char* extension = p.picture == kSamplePictureCount - 1 ? ".png" : ".jpg";
  return std::string(base_url) + "/img/p" + std::to_string(p.picture) + "-" + std::to_string(p.id) +
         extension;
}

std::string DetailUrl(const SampleProduct& p, std::string_view base_url) {
  return std::string(base_url) + "/item?id=" + std::to_string(p.id) + "&ns=1";
}

// Below 10000 the count is shown exactly; from 10000 up it is shown in tens of thousands with one
// truncated decimal: 12345 gives 1 and 12345 / 1000 % 10 = 2, so "1.2万+人付款".
std::string SalesText(int sales) {
  if (sales < 10000) return std::to_string(sales) + "人付款";
  return std::to_string(sales / 10000) + "." + std::to_string(sales / 1000 % 10) + "万+人付款";
}

// The title as the search shows it: the keyword wrapped in a highlight span.
std::string HighlightedTitle(const SampleProduct& p) {
  // A product with no keyword part shows its plain title, without a span.
  if (p.keyword.empty()) return p.Title();
  return p.title_before + "<span class=H>" + p.keyword + "</span>" + p.title_after;
}

// Members in front of the seven the item pattern reads.
std::string Lead(const SampleProduct& p, bool promoted) {
  const std::string nid = std::to_string(p.id);
  std::string out = "{";
  // Promoted items carry the p4p members in place of an organic item's i2iTags and p4pTags, and an
  // empty category.
  if (promoted) {
    out += "\"p4p\":1,\"p4pSameHeight\":true,";
  } else {
    out += "\"i2iTags\":{\"samestyle\":{\"url\":\"\"},\"similar\":{" +
           Member("url", "/search?type=similar&app=i2i&nid=" + nid) + "}},\"p4pTags\":[],";
  }
  // An organic item's category is "50012" followed by the product id from its tenth digit on.
  out += Member("nid", nid) + "," + Member("category", promoted ? "" : "50012" + nid.substr(9)) +
         ",\"pid\":\"\"," + Member("title", HighlightedTitle(p)) + ",";
  return out;
}

// Members after the seven.
std::string Tail(const SampleProduct& p, std::string_view base_url) {
  // The seller id comes from the product id: id 123456789012 keeps 56789012 and gives 2056789012,
  // which shopLink repeats.
  const std::string user = std::to_string(2000000000 + p.id % 100000000);
  std::string out = Member("comment_count", std::to_string(p.popularity / 7)) + "," +
                    Member("user_id", user) + "," + Member("nick", p.shop) + ",";
  out += "\"shopcard\":{\"levelClasses\":[],\"isTmall\":";
  out += p.tmall ? "true" : "false";
  out += ",\"delivery\":[487,1,886],\"description\":[486,1,1103],\"service\":[487,1,1128],";
  out += "\"sellerCredit\":" + std::to_string(p.credit) + ",\"totalRate\":10000},";
  out += "\"icon\":[],";
  out += Member("comment_url", DetailUrl(p, base_url) + "&on_comment=1") + ",";
  out += Member("shopLink", std::string(base_url) + "/shop?user_number_id=" + user) + "}";
  return out;
}

std::string OrganicItem(const SampleProduct& p, std::string_view base_url) {
  std::string out = Lead(p, false);
  out += Member("raw_title", p.Title()) + "," + Member("pic_url", PictureUrl(p, base_url)) + "," +
         Member("detail_url", DetailUrl(p, base_url)) + "," +
         Member("view_price", FormatCents(p.price_cents, false)) + "," +
         Member("view_fee", p.sales % 5 == 0 ? "8.00" : "0.00") + "," +
         Member("item_loc", p.region) + "," + Member("view_sales", SalesText(p.sales)) + ",";
  out += Tail(p, base_url);
  return out;
}

// A promoted item without "view_sales"; with `reserve` it carries "reserve_price" where
// "view_sales" would stand.
std::string PromotedItem(const SampleProduct& p, std::string_view base_url, bool reserve) {
  std::string out = Lead(p, true);
  out += Member("raw_title", p.Title()) + "," + Member("pic_url", PictureUrl(p, base_url)) + "," +
         Member("detail_url", DetailUrl(p, base_url) + "&p4p=1") + "," +
         Member("view_price", FormatCents(p.price_cents, false)) + "," +
         Member("view_fee", "0.00") + "," + Member("item_loc", p.region) + ",";
  // The reserve price is the item's price plus 1000 cents.
  if (reserve) out += Member("reserve_price", FormatCents(p.price_cents + 1000, false)) + ",";
  out += Tail(p, base_url);
  return out;
}

}  // namespace

int ProductSearchPageFromOffset(std::string_view s) {
  long offset = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), offset);
  // An offset that is not a whole non-negative number gives page 1. Otherwise the page is offset /
  // kProductSearchPageSize + 1, capped at 1,000,000 so the int cast stays in range: were the page
  // size 44, s=0 would give 1 and s=88 would give 3.
  if (error != std::errc() || end != s.data() + s.size() || offset < 0) return 1;
  return static_cast<int>(std::min<long>(offset / kProductSearchPageSize + 1, 1'000'000));
}

std::string TaobaoSearchPage(std::string_view keyword, std::string_view sort_word, int page,
                             std::string_view base_url, int pages, std::int64_t drift_step) {
  // Promoted items take kProductSearchPromoted places on the page, and organic items fill the
  // rest.
  const int organic = kProductSearchPageSize - kProductSearchPromoted;
  const auto products = SamplePageProducts(keyword, SampleSource::kProductSearch, sort_word, page,
                                           organic, pages, drift_step);
  std::string items;
  for (const SampleProduct& p : products) {
    if (!items.empty()) items += ',';
    items += OrganicItem(p, base_url);
  }
  if (!products.empty()) {
    // Promoted items stand last: nothing after them completes a match that starts inside them.
    const auto ads = SampleCatalog(keyword, SampleSource::kPromoted, 2 * page);
    items += "," + PromotedItem(ads[2 * page - 2], base_url, false);
    items += "," + PromotedItem(ads[2 * page - 1], base_url, true);
  }
  // With no products, the auctions list is empty, the pager is hidden and a no-result notice
  // follows the script.
  const bool empty = products.empty();
  std::string config = "{\"pageName\":\"mainsrp\",\"mods\":{";
  config += "\"shopcombotip\":{\"status\":\"hide\"},\"phonenav\":{\"status\":\"hide\"},";
  config += "\"sortbar\":{\"status\":\"show\",\"data\":{" + Member("sortType", sort_word) + "}},";
  config += "\"itemlist\":{\"status\":\"show\",\"data\":{\"postFeeText\":\"运费\",";
  config += "\"trace\":\"msrp_auction\",\"auctions\":[" + items + "]}},";
  config += "\"pager\":{\"status\":\"" + std::string(empty ? "hide" : "show") +
            "\",\"data\":{\"pageSize\":" + std::to_string(kProductSearchPageSize) +
            ",\"totalPage\":" + std::to_string(pages) + ",\"currentPage\":" + std::to_string(page) +
            ",\"totalCount\":" + std::to_string(pages * kProductSearchPageSize) + "}},";
  config += "\"header\":{\"status\":\"show\",\"data\":{" + Member("q", keyword) + "}}},";
  config += "\"mainInfo\":{" +
            Member("currentUrl", std::string(base_url) + "/search?q=" + QueryValue(keyword) +
                                     "&s=" + std::to_string((page - 1) * 44)) +
            "},";
  config += "\"feature\":{\"webpOff\":false,\"retinaOff\":false,\"shopcardOff\":true}}";

  std::string head =
      "    <script>\n        var g_config = {appId: 3, toolbar: false, webww: true};\n"
      "    </script>\n";
  // g_page_config is assigned inside the body's script and followed by two page calls; the head
  // defines only g_config.
  std::string body = "<div id=\"mainsrp-itemlist\"></div>\n<script>\n    g_page_config = ";
  body += config;
  body += ";\n    g_srp_loadCss();\n    g_srp_init();\n</script>";
  if (empty) body += "\n<div class=\"no-result\">没有找到相关的宝贝</div>";
  return HtmlPage(std::string(keyword) + "_淘宝搜索", head, body);
}

}  // namespace corvane
