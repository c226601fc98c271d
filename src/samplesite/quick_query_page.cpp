// The coupon site's quick query answer: one to three results, each a title link, a struck-out
// price and the price after coupon. Asked for the title of a product search product, it answers
// with that product (and any other of the same title), as the real site finds a product by name.
#include <algorithm>
#include <string>
#include <vector>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"

namespace corvane {

namespace {

constexpr int kMostResults = 3;
// Product search pages whose products the answer finds by title: enough for any search a user
// pages through, and a bound on the work of one answer.
constexpr int kPagesFound = 20;

// The results for `keyword`: the product search products of that title, each with the coupon
// the quick query gives it; else one to three products of the quick query's own.
std::vector<SampleProduct> Results(std::string_view keyword, int pages, std::int64_t drift_step) {
  const int organic = kProductSearchPageSize - kProductSearchPromoted;
  std::vector<SampleProduct> found =
      SearchProductsTitled(keyword, organic * std::min(pages, kPagesFound), drift_step);
  if (found.empty()) {
    const int count = 1 + static_cast<int>(SampleHash(keyword, 7) % kMostResults);
    return SampleCatalog(keyword, SampleSource::kQuickQuery, count);
  }
  if (found.size() > kMostResults) found.resize(kMostResults);
  for (SampleProduct& p : found) {
    const auto choice = static_cast<int>(SampleHash(std::to_string(p.id), 11) % 10);
    p.coupon_yuan = CouponYuan(choice, p.catalog_price_cents);
  }
  return found;
}

}  // namespace

std::string QuickQueryPage(std::string_view keyword, std::string_view base_url, int pages,
                           std::int64_t drift_step) {
  std::string body = "<div class=\"q-ret\">\n";
  for (const SampleProduct& p : Results(keyword, pages, drift_step)) {
    const std::string id = std::to_string(p.id);
    const std::string title = HtmlText(p.Title());
    body += "<div class=\"q-ret-item\"><div class=\"q-ret-pic\"><img src=\"" +
            std::string(base_url) + "/img/p" + std::to_string(p.picture) + "-" + id +
            ".jpg\"></div>";
    body += "<dl class=\"q-ret-meta\"><dt><a href=\"/quan/jump/id/" + id + ".html\" title=\"" +
            title + "\" target=\"_blank\">" + title + "</a></dt>";
    body += "<dd class=\"q-meta-1\"><del>￥" + FormatCents(p.price_cents, true) + "</del></dd>";
    // Six spaces after the yen sign, as the site lays the figure out.
    body += "<dd class=\"q-meta-2\">券后价 <strong>￥      " +
            FormatCents(p.PriceAfterCouponCents(), true) + "</strong></dd></dl></div>\n";
  }
  body += "</div>";
  return HtmlPage(std::string(keyword) + " - 快速查券", "", body);
}

}  // namespace corvane
