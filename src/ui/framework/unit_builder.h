// One builder for every window: makes the widgets of a unit table inside a window, in table order,
// with their initial text, font, colours, alignment and states. Unit names become objectNames.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "ui/framework/qt_text.h"
#include "ui/framework/unit_plan.h"

class QMenu;
class QPalette;
class QRect;
class QWidget;

namespace corvane {

// Makes the grid unit of a window (the builder then names, places and sizes it).
using GridFactory = std::function<QWidget*(QWidget* parent)>;

struct BuiltUnit {
  const UnitPlan* plan = nullptr;
  QWidget* widget = nullptr;
};

struct BuiltMenu {
  const MenuPlan* plan = nullptr;
  QMenu* menu = nullptr;
};

// The units and popup menus of one window, in table order.
class UnitSet {
 public:
  // The unit named `name`, or nullptr when the window has none.
  const BuiltUnit* Find(std::string_view name) const;
  // The popup menu under the title item `title`, or nullptr.
  const BuiltMenu* FindMenu(std::string_view title) const;
  const std::vector<BuiltUnit>& units() const { return units_; }
  const std::vector<BuiltMenu>& menus() const { return menus_; }

 private:
  friend UnitSet BuildUnits(const WindowPlan&, QWidget*, const GridFactory&);
  std::vector<BuiltUnit> units_;
  std::vector<BuiltMenu> menus_;
};

// Builds the units and menus of `plan` into `window`. Throws std::logic_error when the table names
// a container that is not an earlier shape box, or has a grid but no factory.
UnitSet BuildUnits(const WindowPlan& plan, QWidget* window, const GridFactory& make_grid);

// Makes one more widget from `unit`'s table row inside `parent`, as a copy of the unit made at run
// time: the row's kind, font, colours and settings, at `place` and with `text` (labels, buttons
// and edit boxes). The copy belongs to no UnitSet; `parent` owns it. Throws std::logic_error for a
// grid, which cannot be copied.
QWidget* BuildUnitCopy(const UnitPlan& unit, QWidget* parent, const QRect& place,
                       const QString& text);

// The colour of the system's button face, which labels, radio boxes, shape boxes and windows
// are drawn on.
QColor ButtonFaceColour();

// Gives `widget` `palette` only where the palette it inherits draws otherwise. Units and windows
// that draw in the common colours keep sharing one palette, and with it what the style keeps in
// the process's picture cache for that palette (button faces, say), whichever window drew it.
void SetPaletteWhereItDiffers(QWidget* widget, const QPalette& palette);

}  // namespace corvane
