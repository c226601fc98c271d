// A search window given a page with more products than are kept shows the first of them and says
// in its status line (Picks: its count line) that the page was cut.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "support/crowded_page.h"
#include "support/gui_test_support.h"
#include "support/loopback_server.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/picks/pick_cards.h"
#include "ui/windows/picks/picks_units.h"
#include "ui/windows/picks/picks_window.h"

namespace corvane {
namespace {

using testing_support::SiteDesktop;
using testing_support::WaitFor;

// The count line or status line ends with exactly these words when the page was cut and never
// otherwise; the 200 in them matches the rows the coupon grid keeps.
const QString kCutWords = QStringLiteral("（本页商品过多，只显示前 200 件）");

// A coupon site whose listing and keyword search pages hold a thousand products each (their
// pictures are not found).
class CrowdedSite {
 public:
  CrowdedSite()
      : server_([this](httplib::Server& server) {
          // One catch-all route serves both pages: paths under /dtk/ get the listing, the root
          // with m=search gets the keyword search, and anything else, pictures included, gets 404.
          server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            if (request.path.starts_with("/dtk/")) {
              response.set_content(listing_, "text/html; charset=utf-8");
            } else if (request.path == "/" && request.get_param_value("m") == "search") {
              response.set_content(keyword_, "text/html; charset=utf-8");
            } else {
              response.status = 404;
            }
          });
        }) {
    // The pages are built from the server's own address, so they can only be made here, once the
    // port is bound.
    const std::string base = server_.Url("");
    // The crowded page repeats one item of the sample listing until it holds 1000 products.
    const std::string listing = ListingPage("茶", "t", 1, base);
    listing_ = testing::Crowded(
        listing, "<img src=\"",
        testing::FirstItem(listing, "<img src=\"",
                           [&](std::string_view item) {
                             // A piece qualifies only if parsing it alone yields exactly one
                             // record, so each copy adds one product.
                             return ParseListingPage(item, base).records.size() == 1;
                           }),
        1000);
    // The keyword search page is crowded the same way, with its items found by the d-src marker
    // instead.
    const std::string keyword = KeywordSearchPage("茶", 1, base);
    keyword_ = testing::Crowded(
        keyword, "d-src=\"",
        testing::FirstItem(keyword, "d-src=\"",
                           [&](std::string_view item) {
                             return ParseKeywordSearchPage(item, base).records.size() == 1;
                           }),
        1000);
  }
  std::string Root() const { return server_.Url(""); }

 private:
  // Its routes read the pages, which are written once its port is known, before any request.
  testing::LoopbackServer server_;
  std::string listing_;
  std::string keyword_;
};

// Every fixture builds a CrowdedSite; when crowded is false its server simply goes unused.
class CrowdedPageFixture : private SiteDesktop {
 public:
  // Window `id` over the sample site (crowded: over the crowded coupon site).
  UnitWindow* Open(WindowId id, bool crowded) {
    StartSite();
    // Set after StartSite, so the window opens on the crowded root and not the sample site's.
    if (crowded) desktop_.context.config.coupon_root = crowded_.Root();
    return OpenWithPictures(id);
  }

 private:
  CrowdedSite crowded_;
};

struct WindowCase {
  const char* name;
  WindowId id;
};

class CrowdedPageTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CrowdedPageTest, ShowsWhatFitsAndSaysThePageWasCut) {
  // The uncrowded pass checks the opposite: a normal page must not claim it was cut.
  for (bool crowded : {false, true}) {
    // A fresh fixture for each pass, so no site, desktop or window carries over.
    CrowdedPageFixture f;
    UnitWindow* window = f.Open(GetParam().id, crowded);
    ASSERT_NE(window, nullptr);
    // For the three parameters exactly one of these casts succeeds, which the wait and the checks
    // below rely on.
    auto* picks = qobject_cast<PicksWindow*>(window);
    auto* coupon = qobject_cast<CouponWindow*>(window);
    window->findChild<QLineEdit*>(ToQString(band_units::kKeyword))->setText(QStringLiteral("茶"));
    window->findChild<QPushButton*>(ToQString(band_units::kSearch))->click();
    ASSERT_TRUE(WaitFor([&] { return picks != nullptr ? !picks->busy() : !coupon->busy(); }));
    const QString said =
        window
            ->findChild<QLabel*>(picks != nullptr ? ToQString(picks_units::kCountLine)
                                                  : ToQString(band_units::kStatus))
            ->text();
    EXPECT_EQ(said.endsWith(kCutWords), crowded) << said.toStdString();
    if (crowded && coupon != nullptr) {
      // Of the 1000 products, only the first 200 are kept.
      EXPECT_EQ(coupon->grid()->RecordCount(), 200);
    }
    if (crowded && picks != nullptr) {
      // Picks shows as many cards as its count box asks for, 75, not the 200 kept.
      EXPECT_EQ(picks->cards().count(), 75) << "as many as the count box asks for";
    }
  }
}

// Each case's name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(Windows, CrowdedPageTest,
                         ::testing::Values(WindowCase{"Coupon1", WindowId::kCoupon1},
                                           WindowCase{"Coupon2", WindowId::kCoupon2},
                                           WindowCase{"Picks", WindowId::kPicks}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane
