// The price-history window, added to the five windows of the program: a product's price after
// coupon and original price over time as recorded in the price history, drawn with Qt Charts,
// the lowest price marked. It opens on a double click on a grid row or a Picks card.
#pragma once

#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <string>

#include "app/history_query.h"
#include "results/product_record.h"

class QLabel;

class QChartView;
class QKeyEvent;

namespace corvane {

class PriceHistoryWatch;
class WatchSchedule;

class PriceHistoryWindow : public QWidget {
  Q_OBJECT
 public:
  // A window (no parent, deleted when closed) for the product of `record`, reading the history
  // file at `history_path` on a worker thread; it shows "loading" until then. `schedule` (may be
  // nullptr) is what checks the watch list, told in the watch units.
  PriceHistoryWindow(std::string history_path, const ProductRecord& record,
                     WatchSchedule* schedule = nullptr);

  // Shows the window beside `asker` (right of it, else left of it), wholly on the asker's
  // screen; where it has to cover the asker, below the global height `clear_top`. A null
  // asker: where the window manager puts it.
  void ShowBeside(const QWidget* asker, int clear_top);

  // The window's title, outer size and units as --dump-widgets prints them, each marked
  // "added": true, as is the window.
  QJsonObject Describe() const;

  // The product's history as last loaded; nullopt before, or when the history has none.
  const std::optional<ProductHistory>& history() const { return history_; }

 signals:
  // The history was read and drawn (or its absence told).
  void loaded();

 protected:
  // Esc closes the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Show(const std::optional<ProductHistory>& history, const std::string& error);

  std::optional<ProductHistory> history_;
  QLabel* summary_;
  QString path_;  // the history file, as the window names it
  QChartView* chart_view_;
  PriceHistoryWatch* watch_;  // added: "关注" and the target price box
};

}  // namespace corvane
