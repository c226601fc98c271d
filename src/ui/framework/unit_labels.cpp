/*
 * Names each unnamed edit box after the label that captions it: BoxNameFromLabel cleans a label's
 * text, and TieLabelsToBoxes picks the rightmost qualifying label on each box's row.
 */
#include "ui/framework/unit_labels.h"

#include <QLabel>
#include <QRegularExpression>

namespace corvane {
namespace {

// True when the rows of the two units overlap: the label stands beside (or around) the box.
bool SameRow(const UnitPlan& a, const UnitPlan& b) {
  // Spans are half-open: a unit at top 10 with height 20 covers 10 to 29, so one starting at 30 is
  // on another row.
  return a.top < b.top + b.height && b.top < a.top + a.height;
}

}  // namespace

QString BoxNameFromLabel(const QString& label_text) {
  QString name = label_text.simplified();
  while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) name.chop(1);
  return name.trimmed();
}

void TieLabelsToBoxes(const UnitSet& units) {
  for (const BuiltUnit& box : units.units()) {
    if (box.plan->kind != UnitKind::kEdit || !box.widget->accessibleName().isEmpty()) continue;
    QLabel* caption = nullptr;
    int caption_left = 0;
    for (const BuiltUnit& unit : units.units()) {
      const UnitPlan& row = *unit.plan;
      auto* label = qobject_cast<QLabel*>(unit.widget);
      if (label == nullptr || row.kind != UnitKind::kLabel ||
          row.container != box.plan->container || row.left > box.plan->left ||
          !SameRow(row, *box.plan) || label->text().isEmpty()) {
        continue;
      }
      // With labels at left 10 and 60 and a box at 120, the label at 60 wins; a tie keeps the
      // first in table order.
      if (caption == nullptr || row.left > caption_left) {
        caption = label;
        caption_left = row.left;
      }
    }
    if (caption == nullptr) continue;
    caption->setBuddy(box.widget);
    box.widget->setAccessibleName(BoxNameFromLabel(caption->text()));
  }
}

}  // namespace corvane
