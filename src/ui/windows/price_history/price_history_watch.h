// The price-history window's added watch units: "关注" (checked while the product is watched) and
// its target price box, over the watch list of the history file; and the target line they put
// on the window's chart.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "ui/windows/price_history/watch_list_job.h"
#include "ui/windows/price_history/watch_schedule.h"

class QChart;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// What the window says for an error of the watch list (its words are the command line's, in
// English): in Chinese, with what the shopper can do; empty for no error.
QString WatchProblemWords(const std::string& error);

class PriceHistoryWatch : public QWidget {
  Q_OBJECT
 public:
  // The units for product `id` (empty: a product without an id, which cannot be watched) of the
  // history file at `history_path`; reads whether it is watched on a worker thread. `schedule`
  // (nullptr: none, as in a window made only to be described) says what checks the watch and
  // turns the timer on; it must outlive the units.
  PriceHistoryWatch(std::string history_path, std::string id, WatchSchedule* schedule,
                    QWidget* parent);

  // The target price while the product is watched with one; nullopt otherwise.
  std::optional<double> target() const { return target_; }

  QPushButton* watch_button() const { return button_; }
  QLineEdit* target_box() const { return box_; }
  QLabel* note() const { return note_; }
  // "开启定时检查": shown while the product is watched and the timer could check it, but is off.
  QPushButton* timer_button() const { return timer_button_; }

 signals:
  // The watch list was read or changed: the target line may have to move.
  void changed();

 private:
  // Starts the job that makes `change` (nullopt: none) and reads the product's entry.
  void Start(std::optional<WatchChange> change);
  void Toggle(bool watch);
  void Apply(bool watched, std::optional<std::string> target, const std::string& error);
  // The button's caption and the note for the state applied last.
  void ShowState();

  std::string path_;
  std::string id_;
  bool watched_ = false;
  QString error_;  // what the last read or change of the list said, in place of the state
  std::optional<double> target_;
  QPointer<WatchSchedule> schedule_;  // may go before the window, at the program's end
  QPushButton* button_;
  QLineEdit* box_;
  QLabel* note_;
  QPushButton* timer_button_;
  std::unique_ptr<WatchListJob> job_;
};

// Draws `target` on `chart` as a level line named "目标价 X" across its time axis, widening the
// price axis to show it; removes the line drawn before. nullopt only removes it.
void DrawTargetLine(QChart* chart, std::optional<double> target);

}  // namespace corvane
