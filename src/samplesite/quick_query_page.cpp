// The coupon site's quick query answer: one to three results, each a title link, a struck-out
// price and the price after coupon.
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"

namespace corvane {

std::string QuickQueryPage(std::string_view keyword, std::string_view base_url) {
  const int count = 1 + static_cast<int>(SampleHash(keyword, 7) % 3);
  std::string body = "<div class=\"q-ret\">\n";
  for (const SampleProduct& p : SampleCatalog(keyword, SampleSource::kQuickQuery, count)) {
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
