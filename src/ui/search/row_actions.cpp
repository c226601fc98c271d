/*
 * Carries out the row commands of a result grid over the page of records that SetPage hands it:
 * Buy, ViewProduct and CopyLink open or copy an address of the current row, and coupon look-ups go
 * through two LookUpJob objects, one reused for single rows and one for a look-up of every row.
 * Each answer passes through Apply, which rewrites page_ and the grid row and queues a copy of the
 * changed record in looked_up_. RecordLookedUp hands that queue to record_: at once for a single
 * row, and in parts of 50 and at the end for every row. The every-row tally (total_, done_,
 * failed_, dropped_) feeds Report's status line. Answers carry row numbers that index page_, so
 * SetPage cancels both jobs before the page changes.
 */
#include "ui/search/row_actions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>

#include "sources/coupon_quick_query.h"
#include "sources/status_texts.h"
#include "ui/framework/link_opener.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/result_grid.h"
#include "ui/search/asked_for_notice.h"
#include "ui/search/coupon_site_notice.h"
#include "ui/search/failure_words.h"

namespace corvane {
namespace {

// The records a look-up of every row changed are recorded together, not one write of the history
// file per row; a batch under way is recorded in parts of this many.
constexpr std::size_t kLookUpsRecordedTogether = 50;

// Rows in order as the user reads them: "第 3、5、7-44 行".
// `rows` count from 0; the user counts them from 1.
QString RowWords(std::vector<int> rows) {
  // Sorted first so runs can be found; then each row is shifted to count from 1.
  std::sort(rows.begin(), rows.end());
  for (int& row : rows) ++row;
  QStringList parts;
  // j walks forward while the next row is one more; a run of one gives a single number. Example:
  // rows {6,2,4,5} become {3,5,6,7}, giving "3" and "5-7", so "第 3、5-7 行".
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    parts << (j == i ? QString::number(rows[i])
                     : QStringLiteral("%1-%2").arg(rows[i]).arg(rows[j]));
    i = j + 1;
  }
  return QStringLiteral("第 %1 行").arg(parts.join(QStringLiteral("、")));
}

}  // namespace

RowActions::RowActions(QWidget* window, const AppContext& context, ResultGrid* grid,
                       std::function<void(const QString&, bool failed)> progress,
                       std::function<void(std::vector<ProductRecord>)> record)
    : window_(window),
      context_(context),
      grid_(grid),
      progress_(std::move(progress)),
      record_(std::move(record)) {}

void RowActions::SetPage(std::vector<ProductRecord> records) {
  // Jobs are cancelled before page_ is replaced, so no answer for the old page indexes the new
  // one.
  CancelLookUps();
  page_ = std::move(records);
}

void RowActions::CancelLookUps() {
  // Destroying a job also removes the connections made with it as context, so its answers stop;
  // the records already applied are still recorded below.
  selected_.reset();
  every_.reset();
  RecordLookedUp();
}

void RowActions::RecordLookedUp() {
  if (looked_up_.empty()) return;
  // looked_up_ is cleared after the move because a moved-from vector is left in an unspecified
  // state; with no record_ the records are simply discarded.
  if (record_) record_(std::move(looked_up_));
  looked_up_.clear();
}

QString RowActions::Apply(int row, const QuickQueryResult& answer) {
  QString failure = QuickQueryFailureWords(answer);
  if (!failure.isEmpty()) {
    // A failed answer marks the coupon cell but leaves page_[row] unchanged and queues nothing.
    grid_->MarkFailure(row, Field::kCoupon, QStringLiteral("查询失败"));
    return failure;
  }
  ProductRecord& record = page_[static_cast<std::size_t>(row)];
  ApplyQuickQueryOfProduct(record, answer.matches);
  grid_->RewriteRow(row, record);
  // The copy is taken after the update, so the recorded values are the rewritten ones.
  looked_up_.push_back(record);
  return {};
}

void RowActions::Message(const QString& title, const QString& body) {
  context_.show_message(window_, title, body);
}

int RowActions::CurrentRowOrTell(const Text& title, const Text& body) {
  const auto current = grid_->CurrentRecord();
  // A grid row outside page_ counts as no selection.
  if (!current || current->first < 0 || current->first >= static_cast<int>(page_.size())) {
    Message(ToQString(title), ToQString(body));
    return -1;
  }
  return current->first;
}

bool RowActions::HasPageOrTell() {
  if (!page_.empty()) return true;
  Message(QStringLiteral("提示"), ToQString(StatusText(StatusTextId::kNoSearch)));
  return false;
}

bool RowActions::CouponSiteOrTell() {
  return corvane::CouponSiteOrTell(window_, context_, QStringLiteral("无法查询优惠券"));
}

void RowActions::Buy() {
  const int row = CurrentRowOrTell(StatusText(StatusTextId::kNotSelected),
                                   StatusText(StatusTextId::kNotSelectedToBuy));
  if (row < 0) return;
  const ProductRecord& record = page_[static_cast<std::size_t>(row)];
  const Text& coupon = record[Field::kCouponUrl];
  // With no coupon address yet, the product's own page is opened.
  OpenLink(window_, context_, coupon.empty() ? record[Field::kOriginalUrl] : coupon);
}

void RowActions::ViewProduct() {
  if (!HasPageOrTell()) return;
  const int row = CurrentRowOrTell(StatusText(StatusTextId::kNoProductChosen),
                                   StatusText(StatusTextId::kSelectRowFirst));
  if (row < 0) return;
  OpenLink(window_, context_, page_[static_cast<std::size_t>(row)][Field::kOriginalUrl]);
}

void RowActions::CopyLink() {
  if (!HasPageOrTell()) return;
  const int row = CurrentRowOrTell(StatusText(StatusTextId::kNoProductChosen),
                                   StatusText(StatusTextId::kSelectRowFirst));
  if (row < 0) return;
  const QString address = ToQString(page_[static_cast<std::size_t>(row)][Field::kOriginalUrl]);
  // An empty address leaves the clipboard untouched.
  if (address.isEmpty()) {
    Message(QStringLiteral("无法复制"), QStringLiteral("第 %1 行商品没有网址").arg(row + 1));
    return;
  }
  QGuiApplication::clipboard()->setText(address);
  if (progress_) progress_(QStringLiteral("已复制第 %1 行商品的网址").arg(row + 1), false);
}

void RowActions::LookUpSelected() {
  if (!HasPageOrTell()) return;
  const int row = CurrentRowOrTell(StatusText(StatusTextId::kNoProductChosen),
                                   StatusText(StatusTextId::kSelectRowFirst));
  if (row < 0 || !CouponSiteOrTell()) return;
  if (progress_) progress_(QStringLiteral("正在查询第 %1 行商品的优惠券……").arg(row + 1), false);
  // Look-ups of single rows run side by side until the page changes.
  if (selected_ == nullptr) {
    selected_ = std::make_unique<LookUpJob>(context_.config, *context_.transfers);
    QObject::connect(
        selected_.get(), &LookUpJob::answered, selected_.get(),
        [this](int row, const QuickQueryResult& answer) { SelectedAnswered(row, answer); });
    Watch(*selected_, false);
  }
  // The product name is what the job queries.
  selected_->Add(row, page_[static_cast<std::size_t>(row)][Field::kName]);
}

void RowActions::SelectedAnswered(int row, const QuickQueryResult& answer) {
  const QString failure = Apply(row, answer);
  if (!failure.isEmpty()) {
    if (progress_) progress_(QStringLiteral("优惠券查询失败：") + failure, true);
    // The generic failure box is shown only when TellAskedFor reports it showed nothing.
    if (!TellAskedFor(window_, context_, QStringLiteral("优惠券查询失败"), answer.answer)) {
      Message(QStringLiteral("优惠券查询失败"), failure);
    }
    return;
  }
  // A single-row success is recorded at once, not batched.
  RecordLookedUp();
  if (progress_) progress_(QStringLiteral("第 %1 行商品的优惠券查询完成").arg(row + 1), false);
}

void RowActions::LookUpAll() {
  if (!HasPageOrTell() || !CouponSiteOrTell()) return;
  // A new look-up of every row replaces one that is still under way.
  every_ = std::make_unique<LookUpJob>(context_.config, *context_.transfers);
  QObject::connect(every_.get(), &LookUpJob::answered, every_.get(),
                   [this](int row, const QuickQueryResult& answer) { EveryAnswered(row, answer); });
  Watch(*every_, true);
  total_ = static_cast<int>(page_.size());
  done_ = 0;
  failed_ = 0;
  failure_.clear();
  asked_ = {};
  dropped_.clear();
  // Reports 0/N before any row is added.
  Report();
  for (int row = 0; row < total_; ++row) {
    every_->Add(row, page_[static_cast<std::size_t>(row)][Field::kName]);
  }
}

void RowActions::EveryAnswered(int row, const QuickQueryResult& answer) {
  // done_ counts answers and, in Dropped, dropped rows; the end of the batch is done_ == total_.
  ++done_;
  if (QString failure = Apply(row, answer); !failure.isEmpty()) {
    ++failed_;
    // Only the last failure's words are kept for the final report.
    failure_ = std::move(failure);
    if (AsksForLoginOrCheck(answer.answer)) asked_ = answer.answer;
  }
  // looked_up_ grows only on success, so with 120 successful rows records are handed after 50 and
  // 100, and the last 20 at the end.
  if (done_ == total_ || looked_up_.size() >= kLookUpsRecordedTogether) RecordLookedUp();
  Report();
  // A site that asks for a login or a check asks it of every row: told once, at the end.
  if (done_ == total_) TellAskedFor(window_, context_, QStringLiteral("优惠券查询失败"), asked_);
}

void RowActions::Watch(LookUpJob& job, bool every) {
  // Both connections use the job as context, so they end when the job is destroyed.
  QObject::connect(&job, &LookUpJob::waiting, &job, [this](int row, long seconds) {
    if (progress_) {
      progress_(QStringLiteral("网站繁忙，第 %1 行的优惠券查询等待 %2 秒后再试……")
                    .arg(row + 1)
                    .arg(seconds),
                false);
    }
  });
  QObject::connect(&job, &LookUpJob::dropped, &job,
                   [this, every](int row) { Dropped(row, every); });
}

void RowActions::Dropped(int row, bool every) {
  grid_->MarkFailure(row, Field::kCoupon, QStringLiteral("未查询"));
  // A dropped single row only reaches the status line; it touches no tally.
  if (!every) {
    if (progress_) {
      progress_(
          QStringLiteral("网站多次拒绝查询，第 %1 行商品的优惠券未查询，请稍后再试").arg(row + 1),
          true);
    }
    return;
  }
  // Dropped rows count toward done_, so a batch can reach its end with rows never answered.
  ++done_;
  dropped_.push_back(row);
  if (done_ == total_) RecordLookedUp();
  Report();
  if (done_ == total_) TellAskedFor(window_, context_, QStringLiteral("优惠券查询失败"), asked_);
}

void RowActions::Report() {
  if (!progress_) return;
  if (done_ < total_) {
    progress_(QStringLiteral("正在查询全部商品优惠券：%1/%2").arg(done_).arg(total_), false);
    return;
  }
  QString text = QStringLiteral("全部商品优惠券查询完成：%1 件商品").arg(total_);
  // Example: 30 rows, 2 failed, rows 6-8 dropped gives "…：30 件商品，2 件查询失败（…），3 件未查询（第 7-9 行：…）".
  if (failed_ > 0) text += QStringLiteral("，%1 件查询失败（%2）").arg(failed_).arg(failure_);
  if (!dropped_.empty()) {
    text += QStringLiteral("，%1 件未查询（%2：网站多次拒绝查询，请稍后再试）")
                .arg(dropped_.size())
                .arg(RowWords(dropped_));
  }
  // The line is shown as failed when any row failed or was dropped.
  progress_(text, failed_ > 0 || !dropped_.empty());
}

}  // namespace corvane
