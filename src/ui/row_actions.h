// The row commands of the result grids, shared by the windows that have one: buying, viewing the
// product, and the coupon look-ups for the current row or for every row (all sent at once on the
// transfer engine, which bounds how many run; rows rewritten as answers arrive).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "net/transfer_scope.h"

#include "results/product_record.h"
#include "ui/app_context.h"

namespace corvane {

class ResultGrid;

class RowActions {
 public:
  // `window` owns this object and is the parent of its message boxes; `progress` shows what the
  // look-ups are doing (may be empty).
  RowActions(QWidget* window, const AppContext& context, ResultGrid* grid,
             std::function<void(const QString&, bool failed)> progress);

  // The records the grid now shows, in row order from row 1. Look-ups started for an earlier page
  // are cancelled.
  void SetPage(std::vector<ProductRecord> records);
  // Cancels every look-up under way (the page is about to be replaced).
  void CancelLookUps();

  // Opens the current row's coupon address (the product's own page when the row has no coupon
  // address yet); without a current row shows "未选中商品，请点击鼠标左键选中你需要购买的商品".
  void Buy();
  // Opens the current row's product page; without a current row asks for one.
  void ViewProduct();
  // Looks up the current row's coupon and rewrites the row with the answer.
  void LookUpSelected();
  // Looks up the coupons of every row, rewriting each row as its answer arrives; cancels the
  // look-up of every row that was still under way.
  void LookUpAll();

 private:
  // The current record row (>= 1), or 0 after telling the user with `title` / `body`.
  int CurrentRowOrTell(const Text& title, const Text& body);
  bool HasPageOrTell();
  bool CouponSiteOrTell();
  void Report();
  void Message(const QString& title, const QString& body);

  QWidget* window_;
  const AppContext& context_;
  ResultGrid* grid_;
  std::function<void(const QString&, bool)> progress_;
  std::vector<ProductRecord> page_;
  int page_number_ = 0;   // counts the pages shown
  TransferScope one_;     // the look-up of the current row
  TransferScope every_;   // the look-up of every row
  int batch_number_ = 0;  // counts the look-ups of every row
  // The look-up of every row: its tally.
  int total_ = 0;
  int done_ = 0;
  int failed_ = 0;
  QString failure_;
};

}  // namespace corvane
