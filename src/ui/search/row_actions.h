// The row commands of the result grids, shared by the windows that have one: buying, viewing the
// product, and the coupon look-ups for the current row or for every row (all sent at once on the
// transfer engine at the look-up priority, so that a search or page step goes out ahead of them;
// rows rewritten as answers arrive). An answer gives a row a coupon only when it is shown to be
// the row's product (ApplyQuickQueryOfProduct), and its prices are then the answer's; a look-up
// that failed marks the row's coupon cell "查询失败" without changing its record (a site that asks
// for a login or a check is told in a box, once for a look-up of every row), and one the site's
// refusals kept from going out marks it "未查询" (LookUpJob keeps the pace); the records a look-up
// changed go to the price history.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "results/product_record.h"
#include "sources/coupon_quick_query.h"
#include "ui/framework/app_context.h"
#include "ui/search/look_up_job.h"

namespace corvane {

class ResultGrid;

class RowActions {
 public:
  // `window` owns this object and is the parent of its message boxes; `progress` shows what the
  // look-ups are doing (may be empty); `record` takes the records that look-ups changed, to be
  // recorded as shown (may be empty).
  RowActions(QWidget* window, const AppContext& context, ResultGrid* grid,
             std::function<void(const QString&, bool failed)> progress,
             std::function<void(std::vector<ProductRecord>)> record = {});

  // The records the grid now shows, in row order (row 0 first). Look-ups started for an earlier
  // page are cancelled.
  void SetPage(std::vector<ProductRecord> records);
  // Cancels every look-up under way (the page is about to be replaced); the records looked up so
  // far are handed to `record` first.
  void CancelLookUps();

  // Opens the current row's coupon address (the product's own page when the row has no coupon
  // address yet); without a current row shows "未选中商品，请点击鼠标左键选中你需要购买的商品".
  void Buy();
  // Opens the current row's product page; without a current row asks for one.
  void ViewProduct();
  // Puts the current row's product address on the clipboard and says so on the status line;
  // without a current row asks for one.
  void CopyLink();
  // Looks up the current row's coupon and rewrites the row with the answer.
  void LookUpSelected();
  // Looks up the coupons of every row, rewriting each row as its answer arrives; cancels the
  // look-up of every row that was still under way.
  void LookUpAll();

 private:
  // The current row (from 0), or -1 after telling the user with `title` / `body`. Rows count
  // from 0 here; the words the user reads count them from 1.
  int CurrentRowOrTell(const Text& title, const Text& body);
  bool HasPageOrTell();
  bool CouponSiteOrTell();
  void Report();
  void Message(const QString& title, const QString& body);
  // Applies a look-up's answer to row `row`: the row's own product's coupon, else "无券";
  // a failed look-up marks the row instead. Returns the failure's words, empty when it applied.
  QString Apply(int row, const QuickQueryResult& answer);
  // Hands the records looked up and not yet recorded to `record_`.
  void RecordLookedUp();
  void SelectedAnswered(int row, const QuickQueryResult& answer);
  void EveryAnswered(int row, const QuickQueryResult& answer);
  // Binds a look-up job's waits and dropped rows to the status line and the grid.
  void Watch(LookUpJob& job, bool every);
  void Dropped(int row, bool every);

  QWidget* window_;
  const AppContext& context_;
  ResultGrid* grid_;
  std::function<void(const QString&, bool)> progress_;
  std::function<void(std::vector<ProductRecord>)> record_;
  std::vector<ProductRecord> page_;
  std::vector<ProductRecord> looked_up_;  // changed by look-ups, not yet recorded
  // The look-ups of single rows of the page, and the look-up of every row; null when none.
  std::unique_ptr<LookUpJob> selected_;
  std::unique_ptr<LookUpJob> every_;
  // The look-up of every row: its tally.
  int total_ = 0;
  int done_ = 0;
  int failed_ = 0;
  QString failure_;
  AnswerPage asked_;  // the last answer that asked for a login or a check in place of results
  std::vector<int> dropped_;  // rows the site's refusals kept from being looked up
};

}  // namespace corvane
