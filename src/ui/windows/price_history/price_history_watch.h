// The price-history window's added watch units: "关注" (checked while the product is watched) and
// its target price box, over the watch list of the history file; and the target line they put
// on the window's chart.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

class QChart;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class PriceHistoryWatch : public QWidget {
  Q_OBJECT
 public:
  // The units for product `id` (empty: a product without an id, which cannot be watched) of the
  // history file at `history_path`; reads whether it is watched on a worker thread.
  PriceHistoryWatch(std::string history_path, std::string id, QWidget* parent);

  // The target price while the product is watched with one; nullopt otherwise.
  std::optional<double> target() const { return target_; }

  QPushButton* watch_button() const { return button_; }
  QLineEdit* target_box() const { return box_; }
  QLabel* note() const { return note_; }

 signals:
  // The watch list was read or changed: the target line may have to move.
  void changed();

 private:
  void Toggle(bool watch);
  void Apply(bool watched, std::optional<std::string> target, const std::string& error);

  std::string path_;
  std::string id_;
  bool watched_ = false;
  std::optional<double> target_;
  QPushButton* button_;
  QLineEdit* box_;
  QLabel* note_;
};

// Draws `target` on `chart` as a level line named "目标价 X" across its time axis, widening the
// price axis to show it; removes the line drawn before. nullopt only removes it.
void DrawTargetLine(QChart* chart, std::optional<double> target);

}  // namespace corvane
