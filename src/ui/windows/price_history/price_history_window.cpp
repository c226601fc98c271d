/*
 * Builds the price-history window and fills it in once the history has been read. The constructor
 * lays out a summary label, the watch row and a chart view, starts a HistoryReadJob that the
 * window owns, and routes the job's found signal to Show. Show stores the history and writes the
 * summary or an error. When there are prices it replaces the chart with one drawn by DrawChart,
 * redraws the watch target line, and emits loaded on every path. ShowBeside fits the window next
 * to another before showing it, and Describe reports the window's units as JSON.
 */
#include "ui/windows/price_history/price_history_window.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <utility>

#include "app/history_fields.h"
#include "ui/windows/price_history/history_read_job.h"
#include "ui/windows/price_history/price_history_axis.h"
#include "ui/windows/price_history/price_history_place.h"
#include "ui/windows/price_history/price_history_watch.h"

namespace corvane {
namespace {

// Initial client size; ShowBeside may resize the window to fit the screen before it is shown.
constexpr QSize kWindowSize{640, 420};

// setTimeSpec keeps the parsed date and time fields and declares them UTC, so a stamp written
// without an offset is read as UTC, not as local time.
QDateTime TimeOf(const std::string& stamp) {
  QDateTime time = QDateTime::fromString(QString::fromStdString(stamp), Qt::ISODateWithMs);
  time.setTimeSpec(Qt::UTC);
  return time;
}

// Always two decimals, e.g. 19.9 gives "19.90"; a missing price is shown as a dash.
QString PriceWords(std::optional<double> price) {
  return price ? QString::number(*price, 'f', 2) : QStringLiteral("-");
}

// The latest price as seen: after coupon where a coupon was known, else the original price, said
// as such.
QString LatestWords(const ProductHistory& history) {
  // Precondition: prices is not empty, since back() on an empty vector is undefined; Show calls
  // this only after checking that.
  const PricePoint& last = history.prices.back();
  return last.after_coupon ? QStringLiteral("券后 %1").arg(PriceWords(last.after_coupon))
                           : QStringLiteral("原价 %1").arg(PriceWords(history.latest));
}

// Draws the two price lines and the lowest price's mark into a new chart.
QChart* DrawChart(const ProductHistory& history) {
  // Series and axes are made without a parent and handed to the chart by addSeries and addAxis,
  // which take ownership of them; the caller owns the returned chart.
  auto* chart = new QChart();
  auto* after_coupon = new QLineSeries();
  after_coupon->setName(QStringLiteral("券后价"));
  after_coupon->setPointsVisible(true);
  auto* original = new QLineSeries();
  original->setName(QStringLiteral("原价"));
  original->setPointsVisible(true);
  auto* lowest = new QScatterSeries();
  lowest->setName(QStringLiteral("最低价 %1").arg(PriceWords(history.lowest)));
  lowest->setMarkerSize(12);
  lowest->setColor(QColor(220, 0, 0));
  // Only the first point whose price equals the lowest is marked, so a low price seen several
  // times gives one red mark.
  bool lowest_marked = false;
  // The price axis bounds start at the first point and widen over every point's price and original
  // price; precondition: prices is not empty.
  double low = history.prices.front().price;
  double high = low;
  for (const PricePoint& point : history.prices) {
    // X is milliseconds since the epoch, the unit a QDateTimeAxis uses for series values.
    const auto x = static_cast<qreal>(TimeOf(point.time).toMSecsSinceEpoch());
    low = std::min(low, point.price);
    high = std::max(high, point.price);
    // What was seen: a price after coupon only where a coupon was known.
    if (point.after_coupon) after_coupon->append(x, *point.after_coupon);
    if (point.original) {
      original->append(x, *point.original);
      low = std::min(low, *point.original);
      high = std::max(high, *point.original);
    }
    // An exact == match: if the lowest equals no point's price, the scatter series stays empty and
    // only its legend entry shows.
    if (!lowest_marked && history.lowest && point.price == *history.lowest) {
      lowest->append(x, point.price);
      lowest_marked = true;
    }
  }
  chart->addSeries(original);
  chart->addSeries(after_coupon);
  chart->addSeries(lowest);

  // The axis ends come from the first and last points, so this relies on the prices being stored
  // in time order.
  const TimeRange range = TimeAxisRange(TimeOf(history.prices.front().time).toMSecsSinceEpoch(),
                                        TimeOf(history.prices.back().time).toMSecsSinceEpoch());
  // Converted to local time so that the axis labels read in the user's own zone.
  const QDateTime first = QDateTime::fromMSecsSinceEpoch(range.first_ms).toLocalTime();
  const QDateTime last = QDateTime::fromMSecsSinceEpoch(range.last_ms).toLocalTime();
  auto* time_axis = new QDateTimeAxis();
  // daysTo counts calendar days, e.g. ends at 09:00 and 21:00 on the same day give clock labels,
  // while 23:00 to 01:00 the next day counts as one day and gives month-day labels.
  time_axis->setFormat(first.daysTo(last) < 1 ? QStringLiteral("HH:mm:ss")
                                              : QStringLiteral("MM-dd HH:mm"));
  time_axis->setRange(first, last);
  time_axis->setTickCount(range.ticks);
  auto* price_axis = new QValueAxis();
  // PriceAxisTicks turns the low and high into tick-aligned ends, a count and the decimals the
  // labels need, which become a printf-style format such as "%.2f".
  const PriceTicks ticks = PriceAxisTicks(low, high);
  price_axis->setRange(ticks.first, ticks.last());
  price_axis->setTickCount(ticks.count);
  price_axis->setLabelFormat(QStringLiteral("%.") + QString::number(ticks.decimals) + 'f');
  chart->addAxis(time_axis, Qt::AlignBottom);
  chart->addAxis(price_axis, Qt::AlignLeft);
  // Every series, the lowest mark included, is attached to both axes so all points are placed on
  // the same scales.
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(time_axis);
    series->attachAxis(price_axis);
  }
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

}  // namespace

PriceHistoryWindow::PriceHistoryWindow(std::string history_path, const ProductRecord& record,
                                       WatchSchedule* schedule)
    : summary_(new QLabel(this)),
      chart_view_(new QChartView(this)),
      watch_(new PriceHistoryWatch(history_path, ProductIdOf(record), schedule, this)) {
  // The window has no parent, so deleting it on close is what frees it, together with the read job
  // and the watch row, which are its children.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("价格历史"));
  const std::string& name = record[Field::kName];
  const std::string id = ProductIdOf(record);
  setWindowTitle(name.empty() ? QStringLiteral("价格历史")
                              : QStringLiteral("价格历史 - %1").arg(QString::fromStdString(name)));
  resize(kWindowSize);
  summary_->setObjectName(QStringLiteral("标签价格摘要"));
  summary_->setWordWrap(true);
  // Stays until Show replaces it, whether the read brings a history, none, or an error.
  summary_->setText(QStringLiteral("正在读取价格记录……"));
  chart_view_->setObjectName(QStringLiteral("价格图"));
  chart_view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(watch_);
  // Stretch factor 1 gives the chart all spare height; the label and the watch row keep their
  // natural heights.
  layout->addWidget(chart_view_, 1);
  // A watched product's target is a line on the chart.
  connect(watch_, &PriceHistoryWatch::changed, this,
          [this] { DrawTargetLine(chart_view_->chart(), watch_->target()); });
  // The job is the window's child: a window closed before the read ends hears nothing of it.
  path_ = QString::fromStdString(history_path);
  // This moves history_path, so path_ has to be taken from it first, as on the line above.
  auto* read = new HistoryReadJob(std::move(history_path), id, name, this);
  // Show runs on the window's thread when the job reports; until then history() is nullopt.
  connect(read, &HistoryReadJob::found, this,
          [this](const FoundHistory& found) { Show(found.history, found.error); });
}

void PriceHistoryWindow::Show(const std::optional<ProductHistory>& history,
                              const std::string& error) {
  // Stored before any branch, so history() always reflects the last read, whatever the summary
  // then says.
  history_ = history;
  // An error takes precedence over whatever history came with it.
  if (!error.empty()) {
    // The reader's own words are the command line's; the window names the file and what to do.
    summary_->setText(QStringLiteral("无法读取价格记录：价格历史文件 %1 无法打开，或不是价格历史"
                                     "文件。可在设置窗口（Ctrl+,）中检查“价格历史文件”。")
                          .arg(path_));
  } else if (!history || history->prices.empty()) {
    // The chart view is left as it was, with no price lines.
    summary_->setText(QStringLiteral("还没有这件商品的价格记录。"));
  } else {
    summary_->setText(
        QStringLiteral("%1%2　记录 %3 次　最低 %4　最高 %5　最近 %6")
            .arg(QString::fromStdString(history->name),
                 history->id.empty()
                     ? QString()
                     : QStringLiteral("（%1）").arg(QString::fromStdString(history->id)))
            .arg(history->seen)
            .arg(PriceWords(history->lowest), PriceWords(history->highest), LatestWords(*history)));
    // The old chart is deleted only after setChart has installed the new one; the view releases a
    // replaced chart without deleting it, so each load would otherwise leak the chart it replaced.
    QChart* old = chart_view_->chart();
    chart_view_->setChart(DrawChart(*history));
    delete old;
    // The target line is drawn again, because the line drawn before belonged to the chart that was
    // just replaced.
    DrawTargetLine(chart_view_->chart(), watch_->target());
  }
  // Emitted on every path, errors included, so anyone waiting learns that the read has ended.
  emit loaded();
}

void PriceHistoryWindow::ShowBeside(const QWidget* asker, int clear_top) {
  // Without an asker or a screen to fit into, the window keeps its size and the window manager
  // chooses its place.
  if (asker != nullptr && asker->screen() != nullptr) {
    // This window's frame is not known before it is shown; the asker's, from the same window
    // manager, is the same.
    const QSize frame = asker->frameGeometry().size() - asker->geometry().size();
    const QRect place = PlaceBeside(asker->frameGeometry(), size() + frame,
                                    asker->screen()->availableGeometry(), clear_top);
    // PlaceBeside works in outer sizes, so the frame is taken off again before the client area is
    // resized.
    resize(place.size() - frame);
    move(place.topLeft());
  }
  show();
}

void PriceHistoryWindow::keyPressEvent(QKeyEvent* event) {
  // Only a bare Esc closes the window; Shift+Esc and every other key go to the base handler.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

QJsonObject PriceHistoryWindow::Describe() const {
  // Places are given relative to the widget's parent, which is the window itself for the summary
  // and the chart view.
  auto unit = [](const QWidget* widget, const QString& kind) {
    return QJsonObject{{"name", widget->objectName()},
                       {"kind", kind},
                       {"left", widget->x()},
                       {"top", widget->y()},
                       {"width", widget->width()},
                       {"height", widget->height()},
                       {"added", true}};
  };
  QJsonObject summary = unit(summary_, QStringLiteral("label"));
  summary["text"] = summary_->text();
  QJsonArray units{summary, unit(chart_view_, QStringLiteral("chart"))};
  // The watch units sit in a row of their own: their places are given in the window's terms.
  const auto watch_unit = [&](const QWidget* widget, const QString& kind, const QString& text) {
    QJsonObject described = unit(widget, kind);
    // The watch units are children of the watch row, so mapTo turns their top-left into window
    // coordinates; e.g. a button at (8, 4) in a row at (9, 40) is reported at (17, 44).
    const QPoint at = widget->mapTo(this, QPoint(0, 0));
    described["left"] = at.x();
    described["top"] = at.y();
    described["text"] = text;
    return described;
  };
  units.append(
      watch_unit(watch_->watch_button(), QStringLiteral("button"), watch_->watch_button()->text()));
  units.append(
      watch_unit(watch_->target_box(), QStringLiteral("edit"), watch_->target_box()->text()));
  units.append(watch_unit(watch_->note(), QStringLiteral("label"), watch_->note()->text()));
  units.append(
      watch_unit(watch_->timer_button(), QStringLiteral("button"), watch_->timer_button()->text()));
  // Width and height here include the frame, unlike the units' places and sizes.
  return QJsonObject{{"title", windowTitle()},
                     {"width", frameGeometry().width()},
                     {"height", frameGeometry().height()},
                     {"added", true},
                     {"units", units}};
}

}  // namespace corvane
