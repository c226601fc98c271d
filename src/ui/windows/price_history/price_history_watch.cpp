/*
 * A row of watch controls for the price-history window: a checkable button, a target box, a note
 * and a timer button over a WatchListJob that reads or changes the product's watch entry. A change
 * runs Toggle, then Start, then the job's done signal, then Apply and ShowState, with the button
 * disabled from the click until the job answers. ShowState also runs on the schedule's changed
 * signal. WatchProblemWords turns a list error into the note's text. DrawTargetLine puts the
 * target on the chart as a level line and finds the earlier line again by its object name.
 */
#include "ui/windows/price_history/price_history_watch.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>

#include "app/history_fields.h"
#include "ui/windows/price_history/price_history_axis.h"
#include "ui/windows/price_history/watch_schedule.h"

namespace corvane {
namespace {

const QString kTargetLine = QStringLiteral("目标线");

}  // namespace

QString WatchProblemWords(const std::string& error) {
  // ShowState reads the empty string as "no error".
  if (error.empty()) return {};
  // The watch list's own words are the command line's; the window says what the shopper can do.
  if (error.find("is not in the price history") != std::string::npos) {
    return QStringLiteral(
        "这件商品还没有记入价格历史，无法关注：请在设置窗口（Ctrl+,）中选“记录”价格历史，"
        "再搜索一次这件商品。");
  }
  return QStringLiteral(
      "关注没有保存：无法读写价格历史文件，请在设置窗口（Ctrl+,）中检查“价格历史文件”。");
}

PriceHistoryWatch::PriceHistoryWatch(std::string history_path, std::string id,
                                     WatchSchedule* schedule, QWidget* parent)
    : QWidget(parent),
      path_(std::move(history_path)),
      id_(std::move(id)),
      schedule_(schedule),
      button_(new QPushButton(QStringLiteral("关注"), this)),
      box_(new QLineEdit(this)),
      note_(new QLabel(this)),
      timer_button_(new QPushButton(QStringLiteral("开启定时检查"), this)) {
  button_->setObjectName(QStringLiteral("按钮关注"));
  button_->setCheckable(true);
  button_->setToolTip(QStringLiteral("降价时通知我"));
  box_->setObjectName(QStringLiteral("编辑框目标价"));
  box_->setPlaceholderText(QStringLiteral("目标价（不填：降价即通知）"));
  box_->setAccessibleName(QStringLiteral("目标价"));
  // The hint shows whole: it is all that says an empty box means any drop.
  box_->setMinimumWidth(box_->fontMetrics().horizontalAdvance(box_->placeholderText()) + 24);
  note_->setObjectName(QStringLiteral("标签关注"));
  note_->setWordWrap(true);
  // However long a note, it wraps within the row: the window never grows for it.
  note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  note_->setMinimumWidth(200);
  timer_button_->setObjectName(QStringLiteral("按钮开启定时检查"));
  timer_button_->setToolTip(
      QStringLiteral("程序关闭后也检查（systemctl --user enable --now corvane-watch.timer）"));
  // Hidden until ShowState finds it useful.
  timer_button_->hide();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(button_);
  row->addWidget(box_);
  row->addWidget(note_, 1);
  row->addWidget(timer_button_);
  // With no schedule there are no timer connections, and ShowState never shows the timer button.
  if (schedule_ != nullptr) {
    connect(schedule_, &WatchSchedule::changed, this, &PriceHistoryWatch::ShowState);
    connect(timer_button_, &QPushButton::clicked, schedule_, [this] {
      // Disabled until the next ShowState, which the schedule's changed signal brings.
      timer_button_->setEnabled(false);
      schedule_->EnableTimer();
    });
  }
  // A product without an id gets a disabled row and no job at all.
  if (id_.empty()) {
    button_->setEnabled(false);
    box_->setEnabled(false);
    note_->setText(QStringLiteral("这件商品没有商品编号，无法关注。"));
    return;
  }
  button_->setEnabled(false);  // until the list is read
  connect(button_, &QPushButton::clicked, this, &PriceHistoryWatch::Toggle);
  // A new target for a product watched already replaces the old one.
  connect(box_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also fires when focus leaves the box; the modified check keeps an unchanged
    // target from being sent again.
    if (button_->isChecked() && box_->isModified()) Toggle(true);
  });
  Start(std::nullopt);
}

void PriceHistoryWatch::Start(std::optional<WatchChange> change) {
  // A newer job replaces the one under way, whose answer no longer matters.
  job_ = std::make_unique<WatchListJob>(path_, id_, std::move(change));
  connect(job_.get(), &WatchListJob::done, this, [this](const WatchState& state) {
    button_->setEnabled(true);
    Apply(state.watched, state.target, state.error);
  });
}

void PriceHistoryWatch::Toggle(bool watch) {
  std::optional<std::string> target;
  const std::string typed = box_->text().trimmed().toStdString();
  // Unwatching sends no target. An unparsable typed price puts the button back to the state last
  // read and changes nothing in the list.
  if (watch && !typed.empty()) {
    if (!PriceOf(typed)) {
      button_->setChecked(watched_);
      note_->setText(QStringLiteral("目标价须是数字，如 99.90"));
      return;
    }
    target = typed;
  }
  // Cleared so that a later editingFinished does not send the same target again.
  box_->setModified(false);
  button_->setEnabled(false);
  Start(WatchChange{watch, target});
}

void PriceHistoryWatch::Apply(bool watched, std::optional<std::string> target,
                              const std::string& error) {
  // The "已取消关注" note replaces the error words only for an error-free change from watched to not
  // watched.
  const bool removed = watched_ && !watched && error.empty();
  watched_ = watched;
  if (target) box_->setText(QString::fromStdString(*target));
  // A target counts only while the product is watched and the target parses as a price.
  target_ = watched && target ? PriceOf(*target) : std::nullopt;
  error_ = WatchProblemWords(error);
  if (removed) error_ = QStringLiteral("已取消关注");
  ShowState();
  // The window can redraw the target line when this fires.
  emit changed();
}

void PriceHistoryWatch::ShowState() {
  button_->setChecked(watched_);
  // The caption says whether the product is watched, so that a click's effect is seen.
  button_->setText(watched_ ? QStringLiteral("已关注") : QStringLiteral("关注"));
  button_->setToolTip(watched_ ? QStringLiteral("再点一次取消关注")
                               : QStringLiteral("降价时通知我"));
  timer_button_->setVisible(watched_ && error_.isEmpty() && schedule_ != nullptr &&
                            !schedule_->demo() &&
                            schedule_->timer() == WatchSchedule::Timer::kDisabled);
  timer_button_->setEnabled(true);
  // The note shows, in order of precedence: an error, nothing when not watched, the schedule's
  // description, or the fixed text when there is no schedule.
  if (!error_.isEmpty()) {
    note_->setText(error_);
  } else if (!watched_) {
    note_->clear();
  } else if (schedule_ != nullptr) {
    note_->setText(schedule_->Describe(target_.has_value()));
  } else {
    note_->setText(target_ ? QStringLiteral("已关注：到手价不高于目标价时通知（corvane-cli watch "
                                            "check --notify 检查时）")
                           : QStringLiteral("已关注：降价即通知（corvane-cli watch check --notify "
                                            "检查时）"));
  }
}

void DrawTargetLine(QChart* chart, std::optional<double> target) {
  for (QAbstractSeries* series : chart->series()) {
    if (series->objectName() == kTargetLine) {
      chart->removeSeries(series);
      // removeSeries hands ownership of the series back to the caller, so it is deleted here.
      delete series;
    }
  }
  const auto times = chart->axes(Qt::Horizontal);
  const auto prices = chart->axes(Qt::Vertical);
  auto* time_axis = times.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis*>(times.front());
  auto* price_axis = prices.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(prices.front());
  // With no target, or with either axis missing, the call only removes the old line.
  if (!target || time_axis == nullptr || price_axis == nullptr) return;
  // Example: an axis of 100–200 and a target of 80 give PriceAxisTicks(80, 200), which has a step
  // of 50, a range of 50–250 and 5 ticks.
  if (*target < price_axis->min() || *target > price_axis->max()) {
    const PriceTicks ticks =
        PriceAxisTicks(std::min(price_axis->min(), *target), std::max(price_axis->max(), *target));
    price_axis->setRange(ticks.first, ticks.last());
    price_axis->setTickCount(ticks.count);
  }
  auto* line = new QLineSeries();
  line->setObjectName(kTargetLine);
  line->setName(QStringLiteral("目标价 %1").arg(QString::number(*target, 'f', 2)));
  line->setColor(QColor(0, 140, 60));
  // The line runs from the time axis's ends, so it crosses the whole chart.
  line->append(static_cast<qreal>(time_axis->min().toMSecsSinceEpoch()), *target);
  line->append(static_cast<qreal>(time_axis->max().toMSecsSinceEpoch()), *target);
  chart->addSeries(line);
  line->attachAxis(time_axis);
  line->attachAxis(price_axis);
}

}  // namespace corvane
