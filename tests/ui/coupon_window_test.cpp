// The two coupon search windows against the sample site: searching, the listing's sort sent to
// the site, the keyword search's records ordered here, paging and jumping with their refusals, a
// changed keyword or sort starting a new search, buying, failures and an unset coupon site.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "results/product_order.h"
#include "sources/coupon_keyword_search.h"
#include "sources/status_texts.h"
#include "support/gui_test_support.h"
#include "ui/coupon_window.h"
#include "ui/grid/result_grid.h"
#include "ui/qt_text.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

// The QString form of a status text, for comparing with message bodies and labels.
QString Gbk(StatusTextId id) {
  return ToQString(StatusText(id));
}

// Drives a CouponWindow through its named child widgets and reads back the grid, labels, site
// requests and desktop messages; site_, desktop_ and the opening of windows come from SiteDesktop.
class CouponWindowTest : public testing::Test, protected SiteDesktop {
 protected:
  // Opens window `id`; with `site` the coupon site is the sample site, without it no coupon
  // site is set.
  void Open(WindowId id, bool site = true) {
    // site_ is set only on this path, and PageRequests and LastRequest dereference it, so a window
    // opened without a site must not use them.
    if (site) {
      StartSite();
      ASSERT_NE(site_, nullptr);
    }
    // qobject_cast gives null when the opened window is not a CouponWindow, and the assert stops
    // the test there.
    window_ = qobject_cast<CouponWindow*>(OpenWithPictures(id));
    ASSERT_NE(window_, nullptr);
    grid_ = window_->grid();
    // The idle title is saved so tests can check it returns after a search.
    title_ = window_->windowTitle();
  }

  void Click(std::string_view button) { window_->Unit<QPushButton>(button)->click(); }
  void Check(std::string_view box) { window_->Unit<QRadioButton>(box)->click(); }
  void Type(std::string_view box, const QString& text) {
    window_->Unit<QLineEdit>(box)->setText(text);
  }
  bool Done() {
    // False when WaitFor gives up before the window leaves the busy state.
    return WaitFor([this] { return !window_->busy(); });
  }
  // Clicks `button` and waits for the answer.
  void Run(std::string_view button) {
    Click(button);
    // The click must have sent a request. A click refused at once leaves busy false and stops the
    // test here.
    ASSERT_TRUE(window_->busy());
    ASSERT_TRUE(Done());
  }
  QString PageLabel() const { return window_->Unit<QLabel>("标签页")->text(); }
  QString Status() const { return window_->Unit<QLabel>("标签状态")->text(); }
  std::vector<std::string> PageRequests() const { return testing_support::PageRequests(*site_); }
  // The most recent page request; it is called only after a search has been sent.
  std::string LastRequest() const { return PageRequests().back(); }
  void LeftClickRow(int row) {
    // Clicks the centre of column 1 in model row `row`, which makes that row the current one.
    const QRect cell = grid_->visualRect(grid_->model()->index(row, 1));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void Buy(std::string_view item) {
    for (QAction* action : window_->Menu("商品查询")->actions()) {
      // Triggers each menu action whose text equals `item`; an unknown item triggers nothing.
      if (action->text() == QString::fromUtf8(item.data(), item.size())) action->trigger();
    }
  }
  // The figures of grid column `column`, rows 1..n.
  std::vector<double> Column(Field field) const {
    std::vector<double> figures;
    for (int row = 1; row <= grid_->RecordCount(); ++row) {
      figures.push_back(
          FigureValue(grid_->CellText(row, static_cast<int>(field)).toStdString()).value_or(-1));
    }
    return figures;
  }

  CouponWindow* window_ = nullptr;
  ResultGrid* grid_ = nullptr;
  QString title_;
};

TEST_F(CouponWindowTest, TheListingWindowSendsTheCheckedSortAndFillsTheGrid) {
  Open(WindowId::kCoupon2);
  ASSERT_TRUE(window_->Unit<QRadioButton>("单选框人气")->isChecked());
  Click("按钮搜索");
  // While the request is out, the title carries the busy marker; it returns to the saved title
  // once the answer is in.
  EXPECT_EQ(window_->windowTitle(), ToQString(BusyTitle(ToText(title_), true)));
  ASSERT_TRUE(Done());
  EXPECT_EQ(window_->windowTitle(), title_);
  EXPECT_NE(LastRequest().find("/dtk/?r=l&kw="), std::string::npos) << LastRequest();
  EXPECT_NE(LastRequest().find("&cid=0&s=t&page=1"), std::string::npos) << LastRequest();
  // Some cards of a sample page do not match the pattern on purpose.
  ASSERT_GT(grid_->RecordCount(), 10);
  EXPECT_EQ(grid_->RecordCount(), static_cast<int>(window_->shown().size()));
  EXPECT_EQ(grid_->CellText(1, 1), ToQString(window_->shown()[0][Field::kName]));
  EXPECT_EQ(PageLabel(), QStringLiteral("第 1 / 5 页"));
  // The status line is the count line for the shown records, then the page number.
  EXPECT_EQ(Status(), ToQString(CountLine(window_->shown().size())) + QStringLiteral("  第 1 页"));
  // Pictures arrive after the records, so the first row's picture is waited for separately.
  EXPECT_TRUE(WaitFor([this] { return grid_->HasCellPicture(1, 0); }));

  const struct {
    const char* box;
    const char* word;
  } sorts[] = {{"单选框价格", "&s=price&"}, {"单选框销量", "&s=sell&"}, {"单选框人气", "&s=t&"}};
  // Each sort box must put its own s= word into the request it sends.
  for (const auto& sort : sorts) {
    Check(sort.box);
    Run("按钮搜索");
    EXPECT_NE(LastRequest().find(sort.word), std::string::npos) << LastRequest();
  }
  // The site orders by price after coupon from low to high, by sales from high to low.
  Check("单选框价格");
  Run("按钮搜索");
  const std::vector<double> prices = Column(Field::kPriceAfterCoupon);
  EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
  Check("单选框销量");
  Run("按钮搜索");
  const std::vector<double> sales = Column(Field::kPaymentCount);
  // Sales descend, so the column read in reverse must be ascending.
  EXPECT_TRUE(std::is_sorted(sales.rbegin(), sales.rend()));
}

TEST_F(CouponWindowTest, TheKeywordSearchWindowOrdersTheShownRecordsItself) {
  Open(WindowId::kCoupon1);
  const char* boxes[] = {"单选框原价", "单选框优惠券", "单选框券后价", "单选框销量"};
  // Disabled until a search has shown records: a click changes nothing.
  for (const char* box : boxes) EXPECT_FALSE(window_->Unit<QRadioButton>(box)->isEnabled());
  // A real mouse click on the disabled box must leave the default sales box checked.
  QTest::mouseClick(window_->Unit<QRadioButton>("单选框原价"), Qt::LeftButton);
  EXPECT_TRUE(window_->Unit<QRadioButton>("单选框销量")->isChecked());

  Run("按钮搜索");
  EXPECT_NE(LastRequest().find("/?m=search&a=index&k="), std::string::npos) << LastRequest();
  EXPECT_NE(LastRequest().find("&p=1"), std::string::npos) << LastRequest();
  ASSERT_GT(grid_->RecordCount(), 10);
  for (const char* box : boxes) EXPECT_TRUE(window_->Unit<QRadioButton>(box)->isEnabled());
  EXPECT_EQ(PageLabel(), QStringLiteral("第 1 / 5 页"));

  // The checked order holds for every page shown; a click on another box reorders the page's
  // records at once, without a request, from the site's order (so ties stand as the site has them).
  const std::vector<ProductRecord> site_order =
      SearchKeyword(desktop_.context.config, ToText(QStringLiteral("连衣裙")), 1).records;
  ASSERT_EQ(site_order.size(), window_->shown().size());
  // The count must stay the same while the boxes reorder the page.
  const std::size_t requests = PageRequests().size();
  const struct {
    const char* box;
    RecordOrder order;
  } orders[] = {{"单选框原价", RecordOrder::kOriginalPrice},
                {"单选框优惠券", RecordOrder::kCoupon},
                {"单选框券后价", RecordOrder::kPriceAfterCoupon},
                {"单选框销量", RecordOrder::kSales}};
  for (const auto& o : orders) {
    Check(o.box);
    std::vector<ProductRecord> expected = site_order;
    OrderRecords(expected, o.order);
    QStringList want;
    QStringList got;
    for (int row = 1; row <= grid_->RecordCount(); ++row) {
      want.append(ToQString(expected[row - 1][Field::kName]));
      got.append(grid_->CellText(row, 1));
    }
    EXPECT_EQ(got, want) << o.box;
    EXPECT_TRUE(window_->shown() == expected) << o.box;
  }
  EXPECT_EQ(PageRequests().size(), requests);
  const std::vector<double> sales = Column(Field::kPaymentCount);
  EXPECT_TRUE(std::is_sorted(sales.rbegin(), sales.rend()));
  Check("单选框券后价");
  // Paging keeps the checked order: the next page arrives sorted by price after coupon, low to
  // high.
  Run("按钮下");
  const std::vector<double> prices = Column(Field::kPriceAfterCoupon);
  EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
}

TEST_F(CouponWindowTest, PagingAndJumpingRefuseWhatCannotBeAndPageTheLastSearch) {
  for (WindowId id : {WindowId::kCoupon1, WindowId::kCoupon2}) {
    SCOPED_TRACE(static_cast<int>(id));
    // Windows, messages and the site are reset so each window kind starts with no search and an
    // empty request log.
    desktop_.windows.reset();
    RecordingDesktop::Settle();
    desktop_.messages.clear();
    site_.reset();
    Open(id);
    // The keyword window pages with p= and the listing window with page=.
    const std::string page_key = id == WindowId::kCoupon1 ? "&p=" : "&page=";
    // Before any search, both buttons are refused with the no-search message and send nothing.
    Click("按钮下");
    Click("按钮跳");
    ASSERT_EQ(desktop_.Bodies(),
              QStringList({Gbk(StatusTextId::kNoSearch), Gbk(StatusTextId::kNoSearch)}));
    EXPECT_TRUE(PageRequests().empty());

    Run("按钮搜索");
    Click("按钮上");  // on page 1
    EXPECT_EQ(desktop_.messages.back().body, Gbk(StatusTextId::kPagingError));
    Run("按钮下");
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
      Type("编辑框跳", QString::fromUtf8(r.typed));
      Click("按钮跳");
      EXPECT_EQ(desktop_.messages.back().body, Gbk(r.refusal)) << r.typed;
    }
    EXPECT_EQ(PageRequests().size(), requests);
    // Spaces around the page number are accepted.
    Type("编辑框跳", QStringLiteral(" 5 "));
    Run("按钮跳");
    EXPECT_NE(LastRequest().find(page_key + "5"), std::string::npos) << LastRequest();
    EXPECT_EQ(PageLabel(), QStringLiteral("第 5 / 5 页"));
    Click("按钮下");  // on the last page
    EXPECT_EQ(desktop_.messages.back().body, Gbk(StatusTextId::kPagingError));
    Run("按钮上");
    EXPECT_EQ(PageLabel(), QStringLiteral("第 4 / 5 页"));
  }
}

TEST_F(CouponWindowTest, AChangedKeywordOrSortMakesTheNextPagingClickANewSearch) {
  Open(WindowId::kCoupon2);
  Run("按钮搜索");
  Run("按钮下");
  ASSERT_EQ(PageLabel(), QStringLiteral("第 2 / 5 页"));

  // Typed and typed back: still the searched keyword, so paging goes on.
  Type("编辑框关键字", QStringLiteral("手机"));
  Type("编辑框关键字", QStringLiteral("连衣裙"));
  Run("按钮下");
  EXPECT_EQ(PageLabel(), QStringLiteral("第 3 / 5 页"));

  Type("编辑框关键字", QStringLiteral("手机"));
  Run("按钮下");
  // A different keyword turns the paging click into a search for it from page 1, with the keyword
  // percent-encoded in the request.
  EXPECT_NE(LastRequest().find("kw=%E6%89%8B%E6%9C%BA&"), std::string::npos) << LastRequest();
  EXPECT_NE(LastRequest().find("&page=1"), std::string::npos) << LastRequest();
  EXPECT_EQ(ToQString(window_->paging().keyword), QStringLiteral("手机"));
  EXPECT_EQ(PageLabel(), QStringLiteral("第 1 / 5 页"));
  Run("按钮下");
  EXPECT_EQ(PageLabel(), QStringLiteral("第 2 / 5 页"));

  // A jump after the sort changed is a new search from page 1 too, whatever page was typed.
  Check("单选框价格");
  Type("编辑框跳", QStringLiteral("4"));
  Run("按钮跳");
  EXPECT_NE(LastRequest().find("&s=price&page=1"), std::string::npos) << LastRequest();
  EXPECT_EQ(window_->paging().sort, CouponSort(ListingSort::kPrice));
  // No refusal message, even though page 4 was typed.
  EXPECT_TRUE(desktop_.messages.empty());
}

TEST_F(CouponWindowTest, BuyingOpensTheCurrentRowsCouponOrProductAddress) {
  const struct {
    WindowId id;
    const char* item;
    Field opens;  // the keyword search gives a coupon address, the listing none
  } cases[] = {{WindowId::kCoupon1, "立即领卷购买", Field::kCouponUrl},
               {WindowId::kCoupon2, "立即领券购买", Field::kOriginalUrl}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    desktop_.windows.reset();
    RecordingDesktop::Settle();
    desktop_.messages.clear();
    desktop_.opened.clear();
    site_.reset();
    Open(c.id);
    Buy(c.item);
    // Before any search, buying is refused with a single message.
    ASSERT_EQ(desktop_.Bodies(), QStringList({Gbk(StatusTextId::kNotSelectedToBuy)}));

    Run("按钮搜索");
    Buy(c.item);  // a new page has no current row
    // Each refused buy adds one message: two after the second attempt, three after the right
    // click.
    EXPECT_EQ(desktop_.messages.size(), 2u);
    // A right click makes no row current.
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {},
                      grid_->visualRect(grid_->model()->index(3, 1)).center());
    Buy(c.item);
    EXPECT_EQ(desktop_.messages.size(), 3u);
    EXPECT_TRUE(desktop_.opened.empty());

    LeftClickRow(3);
    Buy(c.item);
    ASSERT_EQ(desktop_.opened.size(), 1u);
    const Text& address = window_->shown()[2][c.opens];
    ASSERT_FALSE(address.empty());
    EXPECT_EQ(desktop_.opened[0].toString(), ToQString(address));
    // Only the keyword window's records carry a coupon address.
    EXPECT_TRUE(window_->shown()[2][Field::kCouponUrl].empty() == (c.opens != Field::kCouponUrl));
  }
}

TEST_F(CouponWindowTest, FailuresEndBusyAndSayWhatFailed) {
  Open(WindowId::kCoupon2);
  Run("按钮搜索");
  site_->SetMisbehaviour(Misbehaviour::kServerError);
  // A server error empties the grid and page label and names the error in the status line.
  Run("按钮搜索");
  EXPECT_EQ(window_->windowTitle(), title_);
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_EQ(PageLabel(), QString());
  EXPECT_TRUE(Status().contains(QStringLiteral("网站返回错误 500"))) << Status().toStdString();

  site_->SetMisbehaviour(Misbehaviour::kNone);
  Type("编辑框关键字", QStringLiteral("zzzz"));
  site_.reset();  // nothing listens any more
  Run("按钮搜索");
  // A connection failure still writes the zero count line first, then the reason.
  EXPECT_TRUE(Status().startsWith(ToQString(CountLine(0))));
  EXPECT_TRUE(Status().contains(QStringLiteral("无法连接到网站"))) << Status().toStdString();
  EXPECT_EQ(window_->windowTitle(), title_);
  // The busy cursor must be gone once the failure is shown.
  EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CouponWindowTest, AnUnsetCouponSiteIsNamedWithHowToSetIt) {
  for (WindowId id : {WindowId::kCoupon1, WindowId::kCoupon2}) {
    desktop_.windows.reset();
    RecordingDesktop::Settle();
    desktop_.messages.clear();
    Open(id, /*site=*/false);
    // Without a coupon site the search is refused before any request, so busy never becomes true;
    // this is why Click is used here rather than Run.
    Click("按钮搜索");
    EXPECT_FALSE(window_->busy());
    ASSERT_EQ(desktop_.messages.size(), 1u);
    const QString body = desktop_.messages[0].body;
    // The message names the setting and the command line that sets it.
    EXPECT_TRUE(body.contains(QStringLiteral("hosts/coupon_root"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("corvane-cli config set hosts/coupon_root http://")))
        << body.toStdString();
    EXPECT_TRUE(Status().contains(QStringLiteral("hosts/coupon_root")));
    EXPECT_EQ(grid_->RecordCount(), 0);
  }
}

TEST_F(CouponWindowTest, ANewerSearchWinsAndClosingWhileSearchingIsSafe) {
  Open(WindowId::kCoupon2);
  // With 300 ms of latency the first search is still in flight when the second starts with another
  // sort.
  site_->SetLatency(std::chrono::milliseconds(300));
  Click("按钮搜索");
  Check("单选框销量");
  Click("按钮搜索");
  ASSERT_TRUE(Done());
  EXPECT_EQ(window_->paging().sort, CouponSort(ListingSort::kSell));
  const std::vector<ProductRecord> shown = window_->shown();
  QTest::qWait(500);  // the older answer arrives and changes nothing
  EXPECT_EQ(window_->shown(), shown);

  Click("按钮搜索");
  // Closes while a search is in flight; after the late answer has had time to arrive, the window
  // must be gone from the desktop.
  window_->close();
  RecordingDesktop::Settle();
  QTest::qWait(600);
  EXPECT_EQ(desktop_.Windows().Find(WindowId::kCoupon2), nullptr);
}

}  // namespace
}  // namespace corvane
