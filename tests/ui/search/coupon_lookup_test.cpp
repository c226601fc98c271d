// The coupon look-ups of the product search window: an answer gives a row the coupon of the row's
// own product only, a failed look-up is told apart from a row without a coupon, a coupon found
// goes to the price history, and searches and page steps go out ahead of a page's look-ups.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/history_query.h"
#include "results/product_id.h"
#include "sources/decimal_difference.h"
#include "sources/status_texts.h"
#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane {
namespace {

using testing_support::SiteDesktop;
using testing_support::WaitFor;

const QString kLookUpFailed = QStringLiteral("查询失败");

// One quick query result as the coupon site writes it.
std::string QuickResult(const std::string& link, const std::string& title,
                        const std::string& struck, const std::string& after) {
  return "<div></div><dl class=\"q-ret-meta\"><dt><a href=\"" + link + "\" title=\"" + title +
         "\" target=\"_blank\">" + title + "</a></dt><dd class=\"q-meta-1\"><del>￥" + struck +
         "</del></dd><dd class=\"q-meta-2\">券后价 <strong>￥      " + after +
         "</strong></dd></dl>";
}

// The product search window over the sample site, without pictures (so that the engine carries
// only searches and look-ups), and the price history in a folder of its own.
class CouponLookUpTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    StartSite();
    ASSERT_NE(site_, nullptr);
    // After the sample site, which points the history at the demonstration's own file.
    desktop_.context.config.history.path = folder_ / "h.sqlite3";
  }
  void TearDown() override { desktop_.windows.reset(); }

  // Opens the product search window and searches; false when no page with records came.
  bool OpenAndSearch() {
    window_ = qobject_cast<TaobaoWindow*>(desktop_.Windows().Open(WindowId::kTaobao));
    if (window_ == nullptr) return false;
    grid_ = window_->grid();
    window_->Require<QPushButton>(band_units::kSearch)->click();
    return WaitFor([this] { return !window_->busy(); }) && grid_->RecordCount() > 0;
  }
  void Choose(std::string_view item) {
    for (QAction* action : window_->RequireMenu(taobao_units::kPriceMenu)->actions()) {
      if (action->text() == ToQString(item)) action->trigger();
    }
  }
  QString Status() const { return window_->Require<QLabel>(band_units::kStatus)->text(); }
  bool EveryRowLookedUp() {
    return WaitFor([this] { return Status().contains(QStringLiteral("查询完成")); });
  }
  ProductRecord RecordOfRow(int row) {
    grid_->setCurrentIndex(grid_->model()->index(row, 1));
    return grid_->CurrentRecord().value().second;
  }
  QColor CouponColour(int row) const {
    return testing::CellOf(*grid_, row, Field::kCoupon).data(Qt::ForegroundRole).value<QColor>();
  }
  std::size_t QuickQueriesReceived() const {
    std::size_t count = 0;
    for (const std::string& target : site_->RequestLog()) {
      if (target.starts_with("/?m=q&")) ++count;
    }
    return count;
  }

  testing_support::TempFolder folder_;
  TaobaoWindow* window_ = nullptr;
  ResultGrid* grid_ = nullptr;
};

// The quick query finds products by name; an answer of another product (even a cheaper one, even
// the only one) gives a row no coupon, and the row's own product gives it its coupon.
TEST_F(CouponLookUpTest, ARowTakesOnlyItsOwnProductsCoupon) {
  std::mutex mutex;
  std::map<std::string, std::string> own_price;  // name -> original price, of the rows answered
  // A thread for each connection the look-ups keep open at once.
  auto threaded = std::make_unique<httplib::Server>();
  threaded->new_task_queue = [] { return new httplib::ThreadPool(64); };
  testing::LoopbackServer coupon_site(std::move(threaded), [&](httplib::Server& server) {
    server.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.get_param_value("k");
      std::string body = QuickResult("/quan/jump/id/99999.html", name, "0.02", "0.01");
      const std::lock_guard lock(mutex);
      if (const auto own = own_price.find(name); own != own_price.end()) {
        body += QuickResult("/quan/view.html", name, own->second, "1");
      }
      res.set_content("<html>" + body + "</html>", "text/html; charset=utf-8");
    });
  });
  ASSERT_TRUE(OpenAndSearch());
  const ProductRecord first = RecordOfRow(0);
  {
    const std::lock_guard lock(mutex);
    own_price[first[Field::kName]] = first[Field::kOriginalPrice];
  }
  desktop_.context.config.coupon_root = coupon_site.Url("");

  Choose(taobao_units::kLookUpAll);
  ASSERT_TRUE(EveryRowLookedUp());
  const ProductRecord looked_up = RecordOfRow(0);
  EXPECT_EQ(looked_up[Field::kPriceAfterCoupon], "1");
  EXPECT_EQ(looked_up[Field::kCouponUrl], coupon_site.Url("/quan/view.html"));
  for (int row = 1; row < grid_->RecordCount(); ++row) {
    SCOPED_TRACE(row);
    const ProductRecord record = RecordOfRow(row);
    if (record[Field::kName] == first[Field::kName]) continue;
    EXPECT_EQ(record[Field::kCoupon], StatusText(StatusTextId::kNoCoupon));
    EXPECT_EQ(record[Field::kPriceAfterCoupon], "");
    EXPECT_EQ(record[Field::kCouponUrl], "");
  }
}

// A look-up that failed shows so in the row's coupon cell, in red; the record keeps no such word
// as its coupon, and a look-up that goes through puts the record's own texts back.
// A coupon site that asks for a login or a check in place of its answer failed the look-up: it
// did not say the product has no coupon. The box that says so comes once for every row.
TEST_F(CouponLookUpTest, AFailedLookUpIsToldApartFromARowWithoutACoupon) {
  ASSERT_TRUE(OpenAndSearch());
  const int rows = grid_->RecordCount();
  for (const auto& [misbehaviour, boxes] :
       {std::pair{Misbehaviour::kServerError, 0u}, std::pair{Misbehaviour::kAsksLogin, 1u},
        std::pair{Misbehaviour::kAsksCheck, 1u}}) {
    SCOPED_TRACE(static_cast<int>(misbehaviour));
    desktop_.messages.clear();
    site_->SetPathMisbehaviour("/", misbehaviour);
    Choose(taobao_units::kLookUpAll);
    ASSERT_TRUE(EveryRowLookedUp());
    EXPECT_TRUE(Status().contains(QStringLiteral("%1 件查询失败").arg(rows)))
        << Status().toStdString();
    for (int row = 0; row < rows; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(testing::CellText(*grid_, row, Field::kCoupon), kLookUpFailed);
      EXPECT_EQ(CouponColour(row), QColor(255, 0, 0));
      EXPECT_EQ(RecordOfRow(row)[Field::kCoupon], "");
    }
    EXPECT_EQ(desktop_.messages.size(), boxes);
  }

  site_->ClearPathMisbehaviours();
  Choose(taobao_units::kLookUpAll);
  ASSERT_TRUE(EveryRowLookedUp());
  for (int row = 0; row < rows; ++row) {
    SCOPED_TRACE(row);
    const ProductRecord record = RecordOfRow(row);
    EXPECT_FALSE(record[Field::kCoupon].empty());
    EXPECT_EQ(testing::CellText(*grid_, row, Field::kCoupon), ToQString(record[Field::kCoupon]));
    EXPECT_EQ(CouponColour(row), QColor(Qt::black));
  }
}

// The price history holds what the window shows: a coupon a look-up found is a sighting of the
// product at its price after coupon.
TEST_F(CouponLookUpTest, ACouponFoundGoesToThePriceHistory) {
  ASSERT_TRUE(OpenAndSearch());
  const std::string& path = desktop_.context.config.history.path;
  const auto history = [&path](const ProductRecord& record) {
    std::string error;
    return FindProductHistory(path, ProductIdOf(record[Field::kOriginalUrl]), record[Field::kName],
                              &error);
  };
  ASSERT_TRUE(WaitFor([&] { return history(RecordOfRow(0)).has_value(); }));
  Choose(taobao_units::kLookUpAll);
  ASSERT_TRUE(EveryRowLookedUp());
  std::vector<ProductRecord> priced;  // the rows a coupon made cheaper
  for (int row = 0; row < grid_->RecordCount(); ++row) {
    ProductRecord record = RecordOfRow(row);
    const Text& after = record[Field::kPriceAfterCoupon];
    if (CompareDecimal(after, record[Field::kOriginalPrice]) == std::strong_ordering::less) {
      priced.push_back(std::move(record));
    }
  }
  ASSERT_FALSE(priced.empty()) << "the sample site gives some products a coupon";
  const auto recorded = [&](const ProductRecord& record) {
    const auto product = history(record);
    return product && product->lowest &&
           *product->lowest == std::stod(record[Field::kPriceAfterCoupon]);
  };
  EXPECT_TRUE(WaitFor([&] { return std::all_of(priced.begin(), priced.end(), recorded); }));
  for (const ProductRecord& record : priced) {
    EXPECT_TRUE(recorded(record)) << record[Field::kName] << " at "
                                  << record[Field::kPriceAfterCoupon];
  }
}

// A site whose quick query never answers holds a whole page of look-ups: another window's search
// and the page step still go out at once, and the page step ends the look-ups of its page.
TEST_F(CouponLookUpTest, SearchesAndPageStepsGoAheadOfThePagesLookUps) {
  constexpr int kRows = 200;  // the most a page keeps
  testing::LoopbackServer product_search([](httplib::Server& server) {
    server.Get("/search", [](const httplib::Request& req, httplib::Response& res) {
      const std::string page = req.get_param_value("s");
      std::string items;
      for (int i = 0; i < kRows; ++i) {
        const std::string id = page + "0" + std::to_string(i);
        items += R"({"raw_title":"item)" + id +
                 R"(","pic_url":"//p","detail_url":"//item.test/item.htm?id=)" + id +
                 R"(","view_price":"9.9","view_fee":"0","item_loc":"x","view_sales":"5"},)";
      }
      res.set_content("<script>g_page_config = {" + items + "};</script>",
                      "text/html; charset=utf-8");
    });
  });
  desktop_.context.config.taobao_base = product_search.Url("");
  site_->SetPathMisbehaviour("/", Misbehaviour::kNeverAnswers);
  ASSERT_TRUE(OpenAndSearch());
  ASSERT_EQ(grid_->RecordCount(), kRows);
  Choose(taobao_units::kLookUpAll);
  // The look-ups hold every connection to the site that they may.
  ASSERT_TRUE(WaitFor([this] { return QuickQueriesReceived() >= 4; }));

  auto* other = qobject_cast<CouponWindow*>(desktop_.Windows().Open(WindowId::kCoupon2));
  ASSERT_NE(other, nullptr);
  other->Require<QPushButton>(band_units::kSearch)->click();
  EXPECT_TRUE(WaitFor([other] { return !other->busy(); })) << "the other window's search waited";
  EXPECT_GT(other->findChild<ResultGrid*>()->RecordCount(), 0);

  window_->Require<QPushButton>(band_units::kNext)->click();
  ASSERT_TRUE(WaitFor([this] { return !window_->busy(); })) << "the page step waited";
  EXPECT_EQ(window_->paging().cursor.page(), 2);
  EXPECT_EQ(RecordOfRow(0)[Field::kName], "item4400");
  EXPECT_TRUE(WaitFor([this] { return desktop_.engine.Pending() == 0; }))
      << desktop_.engine.Pending() << " still in flight";
}

}  // namespace
}  // namespace corvane
