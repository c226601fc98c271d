// The two coupon search windows against the sample site: searching, the listing's sort sent to
// the site, the keyword search's records ordered here, paging and jumping with their refusals, a
// changed keyword or sort starting a new search, the row menu (buying, copying the product's
// address) on the row it was opened on, failures and an unset coupon site.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "results/product_order.h"
#include "sources/coupon_keyword_search.h"
#include "sources/status_texts.h"
#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_units.h"
#include "ui/windows/coupon/coupon_window.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

// The status text for `id` as a QString, the form that the recorded message bodies are compared
// against.
QString Said(StatusTextId id) {
  return ToQString(StatusText(id));
}

// Each test opens coupon windows through Open. Tests that loop over both windows first reset the
// windows, settle deferred deletes, clear what the desktop recorded and drop the site, so each
// pass starts fresh.
class CouponWindowTest : public ::testing::Test, protected SiteDesktop {
 protected:
  // Opens window `id`; with `site` the coupon site is the sample site, without it no coupon
  // site is set.
  void Open(WindowId id, bool site = true) {
    // A fatal assertion here returns from Open only, not from the test, so the ASSERT_NE after the
    // Open call is what stops a test whose window did not open.
    if (site) {
      StartSite();
      ASSERT_NE(site_, nullptr);
    }
    window_ = qobject_cast<CouponWindow*>(OpenWithPictures(id));
    ASSERT_NE(window_, nullptr);
    grid_ = window_->grid();
    // Taken before any search, so tests can check that the title comes back after the busy title.
    title_ = window_->windowTitle();
  }

  void Click(std::string_view button) { window_->Require<QPushButton>(button)->click(); }
  void Check(std::string_view box) { window_->Require<QRadioButton>(box)->click(); }
  void Type(std::string_view box, const QString& text) {
    window_->Require<QLineEdit>(box)->setText(text);
  }
  bool Done() {
    return WaitFor([this] { return !window_->busy(); });
  }
  // Clicks `button` and waits for the answer.
  void Run(std::string_view button) {
    Click(button);
    // The answer must not come during the click, so a click that is refused without a request
    // fails here; such clicks go through Click instead.
    ASSERT_TRUE(window_->busy());
    ASSERT_TRUE(Done());
  }
  QString PageLabel() const { return window_->Require<QLabel>(coupon_units::kPageLabel)->text(); }
  QString Status() const { return window_->Require<QLabel>(band_units::kStatus)->text(); }
  std::vector<std::string> PageRequests() const { return testing_support::PageRequests(*site_); }
  // Needs at least one recorded page request.
  std::string LastRequest() const { return PageRequests().back(); }
  void LeftClickRow(int row) {
    // Column 1 of the row; the click makes that row the current one, which the window's buy item
    // acts on.
    const QRect cell = grid_->visualRect(grid_->model()->index(row, 1));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void Buy(std::string_view item) {
    Choose(window_->RequireMenu(coupon_units::kProductMenu), item);
  }
  // Matches by shown text and triggers each action that matches, so a text that matches nothing
  // triggers nothing and fails no assertion.
  static void Choose(QMenu* menu, std::string_view item) {
    for (QAction* action : menu->actions()) {
      if (action->text() == QString::fromUtf8(item.data(), item.size())) action->trigger();
    }
  }
  // A right click on row `row`, as the user opens the row menu; the menu that popped up.
  QMenu* RightClickRow(int row) {
    const QRect cell = grid_->visualRect(grid_->model()->index(row, 1));
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, cell.center());
    // Null when no menu popped up.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // The figures the grid shows for `field`, row by row.
  std::vector<double> Column(Field field) const {
    // A cell that FigureValue cannot read counts as -1, so it breaks an order check rather than
    // being skipped.
    std::vector<double> figures;
    for (int row = 0; row < grid_->RecordCount(); ++row) {
      figures.push_back(
          FigureValue(testing::CellText(*grid_, row, field).toStdString()).value_or(-1));
    }
    return figures;
  }

  CouponWindow* window_ = nullptr;
  ResultGrid* grid_ = nullptr;
  QString title_;
};

TEST_F(CouponWindowTest, TheListingWindowSendsTheCheckedSortAndFillsTheGrid) {
  Open(WindowId::kCoupon2);
  ASSERT_TRUE(window_->Require<QRadioButton>(coupon_units::kListByTime)->isChecked());
  Click(band_units::kSearch);
  // While the request is under way the title is the busy form of the saved title.
  EXPECT_EQ(window_->windowTitle(), ToQString(BusyTitle(ToText(title_), true)));
  ASSERT_TRUE(Done());
  EXPECT_EQ(window_->windowTitle(), title_);
  EXPECT_NE(LastRequest().find("/dtk/?r=l&kw="), std::string::npos) << LastRequest();
  EXPECT_NE(LastRequest().find("&cid=0&s=t&page=1"), std::string::npos) << LastRequest();
  // Some cards of a sample page do not match the pattern on purpose.
  ASSERT_GT(grid_->RecordCount(), 10);
  EXPECT_EQ(grid_->RecordCount(), static_cast<int>(window_->shown().size()));
  EXPECT_EQ(testing::CellText(*grid_, 0, Field::kName),
            ToQString(window_->shown()[0][Field::kName]));
  // The sample site's listing has five pages.
  EXPECT_EQ(PageLabel(), QStringLiteral("第 1 / 5 页"));
  EXPECT_EQ(Status(), ToQString(CountLine(window_->shown().size())) + QStringLiteral("  第 1 页"));
  EXPECT_TRUE(WaitFor([this] { return testing::HasPicture(*grid_, 0); }));

  // The last entry checks the time sort again, so the loop ends on the box that was checked at the
  // start.
  const struct {
    std::string_view box;
    const char* word;
  } sorts[] = {{coupon_units::kListByPrice, "&s=price&"},
               {coupon_units::kListBySales, "&s=sell&"},
               {coupon_units::kListByTime, "&s=t&"}};
  for (const auto& sort : sorts) {
    Check(sort.box);
    Run(band_units::kSearch);
    EXPECT_NE(LastRequest().find(sort.word), std::string::npos) << LastRequest();
  }
  // The site orders by price after coupon from low to high, by sales from high to low.
  Check(coupon_units::kListByPrice);
  Run(band_units::kSearch);
  const std::vector<double> prices = Column(Field::kPriceAfterCoupon);
  EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
  Check(coupon_units::kListBySales);
  Run(band_units::kSearch);
  const std::vector<double> sales = Column(Field::kPaymentCount);
  EXPECT_TRUE(std::is_sorted(sales.rbegin(), sales.rend()));
}

TEST_F(CouponWindowTest, TheKeywordSearchWindowOrdersTheShownRecordsItself) {
  Open(WindowId::kCoupon1);
  const std::string_view boxes[] = {coupon_units::kByOriginalPrice, coupon_units::kByCoupon,
                                    coupon_units::kByPriceAfterCoupon, coupon_units::kBySales};
  // Disabled until a search has shown records: a click changes nothing.
  for (std::string_view box : boxes) EXPECT_FALSE(window_->Require<QRadioButton>(box)->isEnabled());
  // The radio is disabled, so the click leaves the default sales box checked.
  QTest::mouseClick(window_->Require<QRadioButton>(coupon_units::kByOriginalPrice), Qt::LeftButton);
  EXPECT_TRUE(window_->Require<QRadioButton>(coupon_units::kBySales)->isChecked());

  Run(band_units::kSearch);
  EXPECT_NE(LastRequest().find("/?m=search&a=index&k="), std::string::npos) << LastRequest();
  EXPECT_NE(LastRequest().find("&p=1"), std::string::npos) << LastRequest();
  ASSERT_GT(grid_->RecordCount(), 10);
  for (std::string_view box : boxes) EXPECT_TRUE(window_->Require<QRadioButton>(box)->isEnabled());
  EXPECT_EQ(PageLabel(), QStringLiteral("第 1 / 5 页"));

  // The checked order holds for every page shown; a click on another box reorders the page's
  // records at once, without a request, from the site's order (so ties stand as the site has them).
  const std::vector<ProductRecord> site_order =
      Perform(KeywordRequest(desktop_.context.config, ToText(QStringLiteral("连衣裙")), 1)).records;
  // The direct fetch above must read the same page the window shows; it asks the site for page 1
  // of the same keyword.
  ASSERT_EQ(site_order.size(), window_->shown().size());
  // Counted after that direct fetch, so only clicks on the order boxes could raise the count.
  const std::size_t requests = PageRequests().size();
  const struct {
    std::string_view box;
    RecordOrder order;
  } orders[] = {{coupon_units::kByOriginalPrice, RecordOrder::kOriginalPrice},
                {coupon_units::kByCoupon, RecordOrder::kCoupon},
                {coupon_units::kByPriceAfterCoupon, RecordOrder::kPriceAfterCoupon},
                {coupon_units::kBySales, RecordOrder::kSales}};
  // Each expected order comes from the site's order, sorted by OrderRecords, and is compared both
  // as the grid's names and as `shown()`.
  for (const auto& o : orders) {
    Check(o.box);
    std::vector<ProductRecord> expected = site_order;
    OrderRecords(expected, o.order);
    QStringList want;
    QStringList got;
    for (int row = 0; row < grid_->RecordCount(); ++row) {
      want.append(ToQString(expected[row][Field::kName]));
      got.append(testing::CellText(*grid_, row, Field::kName));
    }
    EXPECT_EQ(got, want) << o.box;
    EXPECT_TRUE(window_->shown() == expected) << o.box;
  }
  EXPECT_EQ(PageRequests().size(), requests);
  // The loop ended on the sales box, so sales run from high to low.
  const std::vector<double> sales = Column(Field::kPaymentCount);
  EXPECT_TRUE(std::is_sorted(sales.rbegin(), sales.rend()));
  Check(coupon_units::kByPriceAfterCoupon);
  // The page that the next click brings is ordered by the box checked before the click.
  Run(band_units::kNext);
  const std::vector<double> prices = Column(Field::kPriceAfterCoupon);
  EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
}

TEST_F(CouponWindowTest, PagingAndJumpingRefuseWhatCannotBeAndPageTheLastSearch) {
  for (WindowId id : {WindowId::kCoupon1, WindowId::kCoupon2}) {
    SCOPED_TRACE(static_cast<int>(id));
    desktop_.windows.reset();
    RecordingDesktop::Settle();
    desktop_.messages.clear();
    site_.reset();
    Open(id);
    // The keyword search and the listing name the page parameter differently.
    const std::string page_key = id == WindowId::kCoupon1 ? "&p=" : "&page=";
    // Before any search both clicks are refused with a message and nothing is sent.
    Click(band_units::kNext);
    Click(band_units::kJump);
    ASSERT_EQ(desktop_.Bodies(),
              QStringList({Said(StatusTextId::kNoSearch), Said(StatusTextId::kNoSearch)}));
    EXPECT_TRUE(PageRequests().empty());

    Run(band_units::kSearch);
    // Refused without a request.
    Click(band_units::kPrevious);  // on page 1
    EXPECT_EQ(desktop_.messages.back().body, Said(StatusTextId::kPagingError));
    Run(band_units::kNext);
    EXPECT_NE(LastRequest().find(page_key + "2"), std::string::npos) << LastRequest();
    EXPECT_EQ(PageLabel(), QStringLiteral("第 2 / 5 页"));
    EXPECT_EQ(window_->windowTitle(), title_);

    const struct {
      const char* typed;
      StatusTextId refusal;
    } refused[] = {{"x", StatusTextId::kBadEntry},
                   {"0", StatusTextId::kBadEntry},
                   {"-2", StatusTextId::kBadEntry},
                   {"", StatusTextId::kBadEntry},
                   {"6", StatusTextId::kPagingError}};
    const std::size_t requests = PageRequests().size();
    for (const auto& r : refused) {
      Type(coupon_units::kJumpBox, QString::fromUtf8(r.typed));
      Click(band_units::kJump);
      EXPECT_EQ(desktop_.messages.back().body, Said(r.refusal)) << r.typed;
    }
    EXPECT_EQ(PageRequests().size(), requests);
    // The spaces around the page number are accepted.
    Type(coupon_units::kJumpBox, QStringLiteral(" 5 "));
    Run(band_units::kJump);
    EXPECT_NE(LastRequest().find(page_key + "5"), std::string::npos) << LastRequest();
    EXPECT_EQ(PageLabel(), QStringLiteral("第 5 / 5 页"));
    // Refused without a request.
    Click(band_units::kNext);  // on the last page
    EXPECT_EQ(desktop_.messages.back().body, Said(StatusTextId::kPagingError));
    Run(band_units::kPrevious);
    EXPECT_EQ(PageLabel(), QStringLiteral("第 4 / 5 页"));
  }
}

TEST_F(CouponWindowTest, AChangedKeywordOrSortMakesTheNextPagingClickANewSearch) {
  Open(WindowId::kCoupon2);
  Run(band_units::kSearch);
  Run(band_units::kNext);
  ASSERT_EQ(PageLabel(), QStringLiteral("第 2 / 5 页"));

  // Typed and typed back: still the searched keyword, so paging goes on.
  Type(band_units::kKeyword, QStringLiteral("手机"));
  Type(band_units::kKeyword, QStringLiteral("连衣裙"));
  Run(band_units::kNext);
  EXPECT_EQ(PageLabel(), QStringLiteral("第 3 / 5 页"));

  // A different keyword makes the next click a new search at page 1, and `paging()` takes the new
  // keyword.
  Type(band_units::kKeyword, QStringLiteral("手机"));
  Run(band_units::kNext);
  EXPECT_NE(LastRequest().find("kw=%E6%89%8B%E6%9C%BA&"), std::string::npos) << LastRequest();
  EXPECT_NE(LastRequest().find("&page=1"), std::string::npos) << LastRequest();
  EXPECT_EQ(ToQString(window_->paging().keyword), QStringLiteral("手机"));
  EXPECT_EQ(PageLabel(), QStringLiteral("第 1 / 5 页"));
  Run(band_units::kNext);
  EXPECT_EQ(PageLabel(), QStringLiteral("第 2 / 5 页"));

  // A jump after the sort changed is a new search from page 1 too, whatever page was typed.
  Check(coupon_units::kListByPrice);
  Type(coupon_units::kJumpBox, QStringLiteral("4"));
  Run(band_units::kJump);
  EXPECT_NE(LastRequest().find("&s=price&page=1"), std::string::npos) << LastRequest();
  EXPECT_EQ(window_->paging().sort, CouponSort(ListingSort::kPrice));
  EXPECT_TRUE(desktop_.messages.empty());
}

TEST_F(CouponWindowTest, TheRowMenuBuysAndCopiesForTheRowItWasOpenedOn) {
  const struct {
    WindowId id;
    std::string_view item;
    Field opens;  // the keyword search gives a coupon address, the listing none
  } cases[] = {{WindowId::kCoupon1, coupon_units::kBuy1, Field::kCouponUrl},
               {WindowId::kCoupon2, coupon_units::kBuy2, Field::kOriginalUrl}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    desktop_.windows.reset();
    RecordingDesktop::Settle();
    desktop_.messages.clear();
    desktop_.opened.clear();
    site_.reset();
    Open(c.id);
    Buy(c.item);
    // Before a search there is no row, so buying is refused with one message.
    ASSERT_EQ(desktop_.Bodies(), QStringList({Said(StatusTextId::kNotSelectedToBuy)}));

    Run(band_units::kSearch);
    Buy(c.item);  // a new page has no current row
    // The refusal adds a second message, and no address is opened.
    EXPECT_EQ(desktop_.messages.size(), 2u);
    EXPECT_TRUE(desktop_.opened.empty());

    // The row menu acts on the row it was opened on.
    QMenu* menu = RightClickRow(2);
    ASSERT_EQ(menu, window_->RequireMenu(coupon_units::kProductMenu));
    Choose(menu, c.item);
    // The popup stays open after the trigger until closed here.
    menu->close();
    EXPECT_EQ(desktop_.messages.size(), 2u);
    ASSERT_EQ(desktop_.opened.size(), 1u);
    const Text& address = window_->shown()[2][c.opens];
    ASSERT_FALSE(address.empty());
    EXPECT_EQ(desktop_.opened[0].toString(), ToQString(address));
    // The coupon address is empty exactly when the window opens the original address.
    EXPECT_TRUE(window_->shown()[2][Field::kCouponUrl].empty() == (c.opens != Field::kCouponUrl));

    // A left click makes row 4 current, and the buy item then acts on it.
    LeftClickRow(4);
    Buy(c.item);
    ASSERT_EQ(desktop_.opened.size(), 2u);
    EXPECT_EQ(desktop_.opened[1].toString(), ToQString(window_->shown()[4][c.opens]));

    // The product's address, whatever the row's coupon, goes to the clipboard.
    QGuiApplication::clipboard()->clear();
    menu = RightClickRow(5);
    ASSERT_NE(menu, nullptr);
    Choose(menu, band_units::kCopyLink);
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              ToQString(window_->shown()[5][Field::kOriginalUrl]));
    // The status counts rows from 1, so the sixth row is index 5.
    EXPECT_EQ(Status(), QStringLiteral("已复制第 6 行商品的网址"));
    // Copying opens nothing.
    EXPECT_EQ(desktop_.opened.size(), 2u);
  }
}

TEST_F(CouponWindowTest, FailuresEndBusyAndSayWhatFailed) {
  Open(WindowId::kCoupon2);
  Run(band_units::kSearch);
  site_->SetMisbehaviour(Misbehaviour::kServerError);
  // A 500 answer leaves the grid empty, clears the page label and gives the title back.
  Run(band_units::kSearch);
  EXPECT_EQ(window_->windowTitle(), title_);
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_EQ(PageLabel(), QString());
  EXPECT_TRUE(Status().contains(QStringLiteral("网站返回错误 500"))) << Status().toStdString();

  site_->SetMisbehaviour(Misbehaviour::kNone);
  Type(band_units::kKeyword, QStringLiteral("zzzz"));
  // With the site gone the search cannot connect; the status still begins with the zero-record
  // count.
  site_.reset();  // nothing listens any more
  Run(band_units::kSearch);
  EXPECT_TRUE(Status().startsWith(ToQString(CountLine(0))));
  EXPECT_TRUE(Status().contains(QStringLiteral("无法连接到网站"))) << Status().toStdString();
  EXPECT_EQ(window_->windowTitle(), title_);
  // The busy cursor is gone after the failure.
  EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CouponWindowTest, AnUnsetCouponSiteIsNamedWithHowToSetIt) {
  for (WindowId id : {WindowId::kCoupon1, WindowId::kCoupon2}) {
    desktop_.windows.reset();
    RecordingDesktop::Settle();
    desktop_.messages.clear();
    // Without a site no coupon address is set, so the search is refused at once, with no request
    // and no busy state.
    Open(id, /*site=*/false);
    Click(band_units::kSearch);
    EXPECT_FALSE(window_->busy());
    ASSERT_EQ(desktop_.messages.size(), 1u);
    const QString body = desktop_.messages[0].body;
    // The message names the setting and the command that sets it.
    EXPECT_TRUE(body.contains(QStringLiteral("hosts/coupon_root"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("corvane-cli config set hosts/coupon_root http://")))
        << body.toStdString();
    EXPECT_TRUE(Status().contains(QStringLiteral("hosts/coupon_root")));
    EXPECT_EQ(grid_->RecordCount(), 0);
  }
}

TEST_F(CouponWindowTest, ANewerSearchWinsOverAnOlderOne) {
  Open(WindowId::kCoupon2);
  // With the delay the first search is still under way when the sort changes and the second search
  // starts.
  site_->SetLatency(std::chrono::milliseconds(300));
  Click(band_units::kSearch);
  Check(coupon_units::kListBySales);
  Click(band_units::kSearch);
  ASSERT_TRUE(Done());
  // The newer search's sales sort is the one the window keeps.
  EXPECT_EQ(window_->paging().sort, CouponSort(ListingSort::kSell));
  const std::vector<ProductRecord> shown = window_->shown();
  // Waits until every answer has come in, so the older search's answer would have arrived by now
  // had it not been cancelled.
  ASSERT_TRUE(
      WaitUntilDelivered());  // the older answer, had it not been cancelled, changes nothing
  EXPECT_EQ(window_->shown(), shown);
}

}  // namespace
}  // namespace corvane
