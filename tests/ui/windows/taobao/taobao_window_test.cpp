// The Taobao search window against the sample site: searching, paging, the busy title, failures
// told in words, and the row commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "sources/status_texts.h"
#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "ui/framework/link_opener.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

// The exact titles the window is expected to show. kBusyTitle is the normal title with a waiting
// note appended, so tests can compare the full title text before and after a search.
const QString kNormalTitle = QStringLiteral(" Corvane--淘宝全站搜索");
const QString kBusyTitle = kNormalTitle + QStringLiteral("       正在查询，请稍后......");

// SiteDesktop supplies the sample site (site_) and a recording desktop (desktop_). The tests read
// the desktop's messages and opened lists instead of real message boxes or a browser.
class TaobaoWindowTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    // The site has to run before the window opens. A failed ASSERT in SetUp stops the test before
    // any window code runs.
    StartSite();
    ASSERT_NE(site_, nullptr);
    // qobject_cast yields null if the opened window is not a TaobaoWindow, and the next assertion
    // catches that.
    window_ = qobject_cast<TaobaoWindow*>(OpenWithPictures(WindowId::kTaobao));
    ASSERT_NE(window_, nullptr);
    grid_ = window_->Require<ResultGrid>(taobao_units::kGrid);
  }

  void Click(std::string_view button) { window_->Require<QPushButton>(button)->click(); }
  bool SearchDone() {
    // Returns false if WaitFor gives up before busy() turns false. Callers ASSERT on it so they
    // stop rather than read a grid that is still loading.
    return WaitFor([this] { return !window_->busy(); });
  }
  // The last product search request the site received.
  std::string LastSearch() const {
    std::string last;
    // rfind with start position 0 only matches a target that begins with "/search". The loop keeps
    // the last such target, so the result is empty when no search was sent.
    for (const std::string& target : site_->RequestLog()) {
      if (target.rfind("/search", 0) == 0) last = target;
    }
    return last;
  }
  QString Status() const { return window_->Require<QLabel>(band_units::kStatus)->text(); }
  // A left click on a cell of record row `row`, as the user makes a row current.
  void LeftClickRow(int row) {
    // Column 1 is the name column, as the resize test below treats it.
    const QRect cell = grid_->visualRect(grid_->model()->index(row, 1));
    // Clicking the viewport at the cell's centre sends the click through the view's own mouse
    // handling, the same route a user's click takes.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void Choose(std::string_view menu, std::string_view item) {
    Choose(window_->RequireMenu(menu), item);
  }
  static void Choose(QMenu* menu, std::string_view item) {
    // Triggers every action whose text equals item exactly. If no action matches, nothing happens
    // and nothing fails here.
    for (QAction* action : menu->actions()) {
      if (action->text() == QString::fromUtf8(item.data(), item.size())) action->trigger();
    }
  }
  // A right click on row `row`'s cell of `field`, as the user opens a row menu; the menu that
  // popped up.
  QMenu* RightClick(int row, Field field) {
    const QRect cell = grid_->visualRect(testing::CellOf(*grid_, row, field));
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, cell.center());
    // Null if the click opened no popup. Callers compare the result with the menu they expect.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  QString Cell(int row, Field field) const { return testing::CellText(*grid_, row, field); }

  TaobaoWindow* window_ = nullptr;
  ResultGrid* grid_ = nullptr;
};

TEST_F(TaobaoWindowTest, SearchFillsTheGridWithRecordsAndPictures) {
  // The sort buttons are exclusive, so choosing popularity unchecks sales.
  window_->Require<QRadioButton>(taobao_units::kSortPopularity)->click();
  EXPECT_FALSE(window_->Require<QRadioButton>(taobao_units::kSortSales)->isChecked());
  Click(band_units::kSearch);
  // Straight after a fresh search starts, the title carries three trailing spaces past kBusyTitle.
  // Paging, by contrast, shows kBusyTitle exactly.
  EXPECT_EQ(window_->windowTitle(), kBusyTitle + "   ");
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(window_->windowTitle(), kNormalTitle);
  ASSERT_GT(grid_->RecordCount(), 0);
  EXPECT_EQ(Status(), ToQString(CountLine(grid_->RecordCount())) + QStringLiteral("  第 1 页"));
  EXPECT_FALSE(Cell(0, Field::kName).isEmpty());
  // The popularity sort reaches the site as this query parameter.
  EXPECT_NE(LastSearch().find("sort=renqi-desc"), std::string::npos);
  // Pictures arrive after the records, so they are waited for separately.
  EXPECT_TRUE(WaitFor([this] { return testing::HasPicture(*grid_, 0); }));
  // A freshly filled page has no current row until the user picks one.
  EXPECT_FALSE(grid_->CurrentRecord().has_value());
}

TEST_F(TaobaoWindowTest, PagingRefusesWhatCannotBeAndPagesTheLastSearch) {
  // Next before any search is refused with a message box and sends nothing to the site.
  Click(band_units::kNext);
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(desktop_.messages[0].body, ToQString(StatusText(StatusTextId::kNoSearch)));
  EXPECT_TRUE(site_->RequestLog().empty());

  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  // Previous on page 1 is refused in the same way, with its own message.
  Click(band_units::kPrevious);  // on page 1
  ASSERT_EQ(desktop_.messages.size(), 2u);
  EXPECT_EQ(desktop_.messages[1].body, ToQString(StatusText(StatusTextId::kPagingError)));

  // Typing a keyword without searching must not change paging. Next pages the last search, not the
  // text now in the box.
  window_->Require<QLineEdit>(band_units::kKeyword)
      ->setText(QStringLiteral("手机"));  // not searched
  Click(band_units::kNext);
  EXPECT_EQ(window_->windowTitle(), kBusyTitle);
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(window_->windowTitle(), kNormalTitle);
  EXPECT_TRUE(Status().endsWith(QStringLiteral("第 2 页")));
  const std::string last = LastSearch();
  // The site is asked for a record offset. Page 2 sends s=44 and page 3 sends s=88, so each page
  // steps 44 records, giving (page-1)×44.
  EXPECT_NE(last.find("&s=44"), std::string::npos) << last;
  EXPECT_EQ(last.find("%E6%89%8B"), std::string::npos) << last;  // still the searched keyword

  // A jump entry that is not a number is refused with a message box.
  window_->Require<QLineEdit>(taobao_units::kJumpBox)->setText(QStringLiteral("x"));
  Click(band_units::kJump);
  EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(StatusTextId::kBadEntry)));
  window_->Require<QLineEdit>(taobao_units::kJumpBox)->setText(QStringLiteral("3"));
  Click(band_units::kJump);
  ASSERT_TRUE(SearchDone());
  EXPECT_NE(LastSearch().find("&s=88"), std::string::npos);
}

TEST_F(TaobaoWindowTest, AStepPastTheLastPageKeepsThePageAndPagingGoesOn) {
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  auto* jump_box = window_->Require<QLineEdit>(taobao_units::kJumpBox);
  jump_box->setText(QStringLiteral("5"));  // the sample site's last page
  Click(band_units::kJump);
  ASSERT_TRUE(SearchDone());
  const int shown = grid_->RecordCount();
  ASSERT_GT(shown, 0);
  // A name from row 1 is kept so the test can later show that the grid was left untouched.
  const QString first_name = grid_->model()->index(1, 1).data().toString();

  // The site answers page 6 with no products: the grid and the place stay.
  Click(band_units::kNext);
  ASSERT_TRUE(SearchDone());
  // PastEndWords takes the page asked for and the last page that had products. The words appear on
  // the status line.
  const QString past_six = SearchWindow::PastEndWords(6, 5);
  EXPECT_EQ(Status(), past_six);
  EXPECT_EQ(grid_->RecordCount(), shown);
  EXPECT_EQ(grid_->model()->index(1, 1).data().toString(), first_name);
  // The paging cursor stays on page 5 rather than moving to the empty page 6.
  EXPECT_EQ(window_->paging().cursor.page(), 5);
  EXPECT_EQ(window_->windowTitle(), kNormalTitle);
  // Now known to be past the end, page 6 is not asked for again; a jump far past it neither.
  const std::size_t requests = site_->RequestLog().size();
  Click(band_units::kNext);
  EXPECT_FALSE(window_->busy());
  EXPECT_EQ(Status(), past_six);
  jump_box->setText(QStringLiteral("999"));
  Click(band_units::kJump);
  EXPECT_FALSE(window_->busy());
  EXPECT_EQ(Status(), SearchWindow::PastEndWords(999, 5));
  EXPECT_EQ(site_->RequestLog().size(), requests);
  EXPECT_TRUE(desktop_.messages.empty()) << "told on the status line, without a box";

  // Previous still works from the kept page 5. Page 4 asks for offset (4-1)×44 = 132.
  Click(band_units::kPrevious);
  ASSERT_TRUE(SearchDone());
  EXPECT_TRUE(Status().endsWith(QStringLiteral("第 4 页"))) << Status().toStdString();
  EXPECT_NE(LastSearch().find("&s=132"), std::string::npos) << LastSearch();
}

TEST_F(TaobaoWindowTest, AFailedSearchEndsBusyAndSaysWhatFailed) {
  // A server error still ends the busy state, restores the title, leaves the grid empty and names
  // the HTTP status on the status line.
  site_->SetMisbehaviour(Misbehaviour::kServerError);
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(window_->windowTitle(), kNormalTitle);
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_TRUE(Status().contains(QStringLiteral("网站返回错误 500"))) << Status().toStdString();

  // With the site gone the connection itself fails. The status line starts with the zero-count
  // line and then gives the failure words.
  site_.reset();  // nothing listens any more
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(window_->windowTitle(), kNormalTitle);
  EXPECT_TRUE(Status().startsWith(ToQString(CountLine(0))));
  EXPECT_TRUE(Status().contains(QStringLiteral("无法连接到网站"))) << Status().toStdString();
}

TEST_F(TaobaoWindowTest, ANewerSearchDiscardsTheAnswerOfAnOlderOne) {
  // With 300 ms latency, the first search's answer is still pending when the second search, sorted
  // by price descending, starts.
  site_->SetLatency(std::chrono::milliseconds(300));
  Click(band_units::kSearch);
  window_->Require<QRadioButton>(taobao_units::kSortPriceDesc)->click();
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(window_->windowTitle(), kNormalTitle);
  // The paging state holds the sort of the newer search.
  EXPECT_EQ(window_->paging().sort, TaobaoSort::kPriceDesc);
  // The older answer arrives later and changes nothing.
  const QString first_name = Cell(0, Field::kName);
  // Once the older answer has been delivered, row 0 is unchanged, which shows that answer was
  // dropped.
  ASSERT_TRUE(WaitUntilDelivered());
  EXPECT_EQ(Cell(0, Field::kName), first_name);
  EXPECT_FALSE(window_->busy());
}

TEST_F(TaobaoWindowTest, RowCommandsWithoutACurrentRowAskForOne) {
  // Before any search, Buy asks for a product to be selected, while looking up coupons for the
  // selection reports that there is no search yet.
  Choose(taobao_units::kCouponMenu, taobao_units::kBuy);
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(desktop_.messages[0].body,
            QStringLiteral("未选中商品，请点击鼠标左键选中你需要购买的商品"));
  Choose(taobao_units::kPriceMenu, taobao_units::kLookUpSelected);
  EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(StatusTextId::kNoSearch)));

  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  // A new page has no current row.
  Choose(taobao_units::kPriceMenu, taobao_units::kViewProduct);
  EXPECT_EQ(desktop_.messages.back().body, QStringLiteral("请先点击左键选蓝一行"));
  Choose(taobao_units::kPriceMenu, band_units::kCopyLink);
  EXPECT_EQ(desktop_.messages.back().body, QStringLiteral("请先点击左键选蓝一行"));
  Choose(taobao_units::kCouponMenu, taobao_units::kBuy);
  EXPECT_EQ(desktop_.messages.back().body,
            QStringLiteral("未选中商品，请点击鼠标左键选中你需要购买的商品"));
  // None of the refused commands opened an address.
  EXPECT_TRUE(desktop_.opened.empty());
}

// A right click makes the row under the cursor current: the menu it opens (by the column, the
// price menu or the coupon menu) acts on that row, never asks for a left click first, and every
// row menu copies the row's product address.
TEST_F(TaobaoWindowTest, ARightClickChoosesTheRowItsMenuActsOn) {
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  // The message count is noted here. Right-click commands must add no message box, which is
  // checked at the end of the test.
  const std::size_t told = desktop_.messages.size();
  // Rows are counted from 0 in code, but the status line counts from 1, so row 2 is reported as
  // row 3.
  QMenu* menu = RightClick(2, Field::kName);
  ASSERT_EQ(menu, window_->RequireMenu(taobao_units::kPriceMenu));
  Choose(menu, taobao_units::kLookUpSelected);
  EXPECT_EQ(Status(), QStringLiteral("正在查询第 3 行商品的优惠券……"));
  // The coupon look-up is asynchronous. Row 1 staying empty shows that only the right-clicked row
  // was looked up.
  ASSERT_TRUE(WaitFor([this] { return !Cell(2, Field::kCoupon).isEmpty(); }));
  EXPECT_TRUE(Cell(1, Field::kCoupon).isEmpty());
  // The same menu stays usable after the look-up, and View opens the row's original address.
  Choose(menu, taobao_units::kViewProduct);
  menu->close();
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0].toString(), Cell(2, Field::kOriginalUrl));

  // Each entry pairs a column with the menu a right click on it should open: coupon columns open
  // the coupon menu, the others open the price menu.
  const struct {
    Field field;
    std::string_view menu;
  } columns[] = {{Field::kImageUrl, taobao_units::kPriceMenu},
                 {Field::kCoupon, taobao_units::kCouponMenu},
                 {Field::kCouponUrl, taobao_units::kCouponMenu},
                 {Field::kRegion, taobao_units::kPriceMenu}};
  // Rows 4 to 7 are used in turn, so each status line checked carries a different row number
  // (row+1).
  int row = 4;
  for (const auto& c : columns) {
    SCOPED_TRACE(c.menu);
    // The clipboard is cleared first so that the text compared afterwards can only have come from
    // this copy.
    QGuiApplication::clipboard()->clear();
    menu = RightClick(row, c.field);
    ASSERT_EQ(menu, window_->RequireMenu(c.menu));
    Choose(menu, band_units::kCopyLink);
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Cell(row, Field::kOriginalUrl));
    EXPECT_EQ(Status(), QStringLiteral("已复制第 %1 行商品的网址").arg(row + 1));
    ++row;
  }
  EXPECT_EQ(desktop_.messages.size(), told) << desktop_.messages.back().body.toStdString();
}

TEST_F(TaobaoWindowTest, ViewAndBuyOpenTheRowsAddresses) {
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  LeftClickRow(2);
  // CurrentRecord()->first is the row index, which the left click has set to 2.
  ASSERT_EQ(grid_->CurrentRecord()->first, 2);
  Choose(taobao_units::kPriceMenu, taobao_units::kViewProduct);
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0].toString(), Cell(2, Field::kOriginalUrl));
  // Before a coupon look-up the row has no coupon address: buying opens the product page.
  Choose(taobao_units::kCouponMenu, taobao_units::kBuy);
  ASSERT_EQ(desktop_.opened.size(), 2u);
  EXPECT_EQ(desktop_.opened[1].toString(), Cell(2, Field::kOriginalUrl));
}

TEST_F(TaobaoWindowTest, CouponLookUpsRewriteTheRows) {
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  LeftClickRow(1);
  Choose(taobao_units::kPriceMenu, taobao_units::kLookUpSelected);
  // The look-up for row 1 is asynchronous. Row 2 staying empty shows the selection alone was
  // looked up.
  ASSERT_TRUE(WaitFor([this] { return !Cell(1, Field::kCoupon).isEmpty(); }));
  EXPECT_TRUE(Cell(2, Field::kCoupon).isEmpty());

  // Look-up-all shows a progress status at once, then a completion status that gives the record
  // count.
  Choose(taobao_units::kPriceMenu, taobao_units::kLookUpAll);
  EXPECT_TRUE(Status().contains(QStringLiteral("正在查询全部商品优惠券")));
  const int rows = grid_->RecordCount();
  ASSERT_TRUE(WaitFor([&] { return Status().contains(QStringLiteral("查询完成")); }));
  EXPECT_EQ(Status(), QStringLiteral("全部商品优惠券查询完成：%1 件商品").arg(rows));
  for (int row = 0; row < rows; ++row) EXPECT_FALSE(Cell(row, Field::kCoupon).isEmpty()) << row;
  // With a coupon address the row buys through it.
  LeftClickRow(1);
  Choose(taobao_units::kCouponMenu, taobao_units::kBuy);
  ASSERT_FALSE(desktop_.opened.empty());
  const QString coupon_url = Cell(1, Field::kCouponUrl);
  // Not every product need have a coupon address, so this check applies only when row 1 has one.
  if (!coupon_url.isEmpty()) {
    EXPECT_EQ(desktop_.opened.back().toString(), coupon_url);
  }
}

// However large the window, the grid's columns reach across it: the name column takes the width
// the grid has beyond its designed size, and gives it back when the window is made smaller.
TEST_F(TaobaoWindowTest, TheNameColumnTakesTheWidthOfALargerWindow) {
  Click(band_units::kSearch);
  ASSERT_TRUE(SearchDone());
  // showNormal puts the window in its normal state so that resize sets its width.
  window_->showNormal();
  // The window grows, then returns to its designed width of 990, then grows a little, so the name
  // column is checked both taking width and giving it back.
  for (const int extra : {600, 0, 250}) {
    window_->resize(990 + extra, 708);
    ASSERT_TRUE(WaitFor([&] { return window_->width() == 990 + extra; }));
    const auto columns = RecordColumns();
    EXPECT_TRUE(WaitFor([&] {
      // The expected width is the designed name width plus the grid's excess over
      // kRecordGridWidth, never less than zero. For example, a grid 600 wider than that gets a
      // name column 600 wider than designed.
      return grid_->columnWidth(1) ==
             columns[1].width + std::max(0, grid_->width() - kRecordGridWidth);
    })) << extra
        << ": grid " << grid_->width() << ", name column " << grid_->columnWidth(1);
    // Columns 2 onward must keep their designed widths whatever the window size.
    for (int column = 2; column < kFieldCount; ++column) {
      EXPECT_EQ(grid_->columnWidth(column), columns[static_cast<std::size_t>(column)].width);
    }
  }
}

TEST_F(TaobaoWindowTest, OnlyWebAddressesGoToTheBrowser) {
  // Each address that is not a web address, the empty one included, is refused with exactly one
  // message and nothing opened.
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x/y", ""}) {
    desktop_.opened.clear();
    desktop_.messages.clear();
    EXPECT_FALSE(OpenLink(window_, desktop_.context, address)) << address;
    EXPECT_TRUE(desktop_.opened.empty());
    ASSERT_EQ(desktop_.messages.size(), 1u);
  }
  // An https address is passed on, even to a numeric host.
  EXPECT_TRUE(OpenLink(window_, desktop_.context, "https://127.0.0.1/item?id=1"));
  EXPECT_EQ(desktop_.opened.size(), 1u);
}

TEST_F(TaobaoWindowTest, WithoutABrowserTheAddressCanBeCopied) {
  // The desktop's opener fails after it started, as xdg-open does without a browser.
  OpenFailed told_later;
  // The opener stores the failure callback instead of calling it, so the test can report a failure
  // after OpenLink has already returned true.
  desktop_.context.open_url = [&told_later](const QUrl&, OpenFailed failed) {
    told_later = std::move(failed);
  };
  QGuiApplication::clipboard()->clear();
  const QString address = QStringLiteral("https://127.0.0.1/item?id=7&ns=1");
  EXPECT_TRUE(OpenLink(window_, desktop_.context, ToText(address)));
  // No copy box exists yet, because the open counts as started until a failure is reported.
  EXPECT_EQ(window_->findChild<QDialog*>(QString::fromUtf8(kLinkCopyBox)), nullptr);
  ASSERT_TRUE(told_later);
  told_later(QStringLiteral("xdg-open: no method available"));
  auto* box = window_->findChild<QDialog*>(QString::fromUtf8(kLinkCopyBox));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  // The opener's words are in the box, with the address.
  const auto* words = box->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(words, nullptr);
  EXPECT_TRUE(words->text().contains(QStringLiteral("xdg-open: no method available")));
  EXPECT_TRUE(words->text().endsWith(address)) << words->text().toStdString();
  auto* told = box->findChild<QLabel*>(QString::fromUtf8(kLinkCopiedLabel));
  ASSERT_NE(told, nullptr);
  // The "copied" note stays hidden until the copy button is pressed.
  EXPECT_FALSE(told->isVisible());

  box->findChild<QPushButton*>(QString::fromUtf8(kLinkCopyButton))->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
  EXPECT_TRUE(told->isVisible()) << "the box says the address was copied";
  EXPECT_TRUE(box->isVisible()) << "and stays open to say so";
  box->close();
}

}  // namespace
}  // namespace corvane
