/*
 * Turns a window plan into Qt widgets. Each unit plan becomes a button, label, edit box, radio
 * box, shape box, or a grid from the caller's factory, and then gets its name, font, place,
 * pointer and states. A unit that names a container goes inside an earlier shape box. After the
 * units, each menu plan becomes a QMenu whose actions carry a flag telling plain items from added
 * ones. The returned UnitSet finds units and menus by name, and BuildUnitCopy makes one more
 * widget from a unit's plan, at another place and with other text.
 */
#include "ui/framework/unit_builder.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "ui/framework/unit_widgets.h"

namespace corvane {
namespace {

// Starts from the application font. A font_px of zero or less keeps its size, and italic and
// underline are always off.
QFont UnitFont(const UnitPlan& plan) {
  QFont font = QApplication::font();
  if (plan.font_px > 0) font.setPixelSize(plan.font_px);
  font.setBold(plan.bold);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

QColor Colour(Rgb rgb) {
  return QColor(rgb.r, rgb.g, rgb.b);
}

Qt::Alignment LabelAlignment(const UnitPlan& plan) {
  // For example, a centred word-wrapped label gets AlignHCenter | AlignTop.
  const Qt::Alignment across = plan.align == Align::kCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  // Word-wrapped text starts at the top; one line is centred vertically.
  return across | (plan.word_wrap ? Qt::AlignTop : Qt::AlignVCenter);
}

// Text drawn on the button face, with the unit's text colour.
void PaintOnButtonFace(QWidget* widget, const UnitPlan& plan) {
  // The background takes the button face colour and is filled automatically, so the unit matches
  // the window face.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ButtonFaceColour());
  // A disabled unit keeps the style's greyed text.
  palette.setColor(QPalette::Active, QPalette::WindowText, Colour(plan.color));
  palette.setColor(QPalette::Inactive, QPalette::WindowText, Colour(plan.color));
  SetPaletteWhereItDiffers(widget, palette);
  widget->setAutoFillBackground(true);
}

QWidget* MakeLabel(const UnitPlan& plan, QWidget* parent) {
  auto* label = new UnitLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(plan.text));
  label->setAlignment(LabelAlignment(plan));
  label->setWordWrap(plan.word_wrap);
  label->setMargin(0);
  label->setIndent(0);
  if (plan.border) {
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
  }
  // Labels such as "跳到        页" leave a gap of spaces for a box laid over them. Spaces are
  // drawn as wide as in the system's own font (7 pixels at 12-pixel characters) so that the box
  // covers the gap and the words on both sides stay in view.
  if (plan.text.find("  ") != std::string_view::npos && plan.font_px > 0 && !plan.word_wrap &&
      plan.align == Align::kLeft) {
    // This rounds font_px * 7 / 12 up: 12 pixels gives (84 + 11) / 12 = 7, and 16 pixels gives 123
    // / 12 = 10. It applies only to left-aligned, single-line text with an explicit size and at
    // least two spaces in a row.
    label->SetSpaceWidth((plan.font_px * 7 + 11) / 12);
  }
  PaintOnButtonFace(label, plan);
  return label;
}

QWidget* MakeButton(const UnitPlan& plan, QWidget* parent) {
  auto* button = new QPushButton(ToQString(plan.text), parent);
  // No default button: Enter presses nothing.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QPalette palette = button->palette();
  // A disabled button keeps the style's greyed text, as other units do.
  palette.setColor(QPalette::Active, QPalette::ButtonText, Colour(plan.color));
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, Colour(plan.color));
  SetPaletteWhereItDiffers(button, palette);
  return button;
}

QWidget* MakeEdit(const UnitPlan& plan, QWidget* parent) {
  auto* edit = new QLineEdit(ToQString(plan.text), parent);
  edit->setAlignment((plan.align == Align::kCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                     Qt::AlignVCenter);
  QPalette palette = edit->palette();
  // Edit boxes keep a white base whatever the style, with the text in the plan's colour.
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Colour(plan.color));
  SetPaletteWhereItDiffers(edit, palette);
  return edit;
}

QWidget* MakeRadio(const UnitPlan& plan, QWidget* parent) {
  auto* radio = new QRadioButton(ToQString(plan.text), parent);
  radio->setChecked(plan.checked);
  radio->setFocusPolicy(Qt::StrongFocus);
  PaintOnButtonFace(radio, plan);
  return radio;
}

QWidget* MakeShape(const UnitPlan& plan, QWidget* parent) {
  auto* box = new ShapeBox(parent);
  PaintOnButtonFace(box, plan);
  return box;
}

QWidget* MakeWidget(const UnitPlan& plan, QWidget* parent, const GridFactory& make_grid) {
  switch (plan.kind) {
    case UnitKind::kButton:
      return MakeButton(plan, parent);
    case UnitKind::kLabel:
      return MakeLabel(plan, parent);
    case UnitKind::kEdit:
      return MakeEdit(plan, parent);
    case UnitKind::kRadio:
      return MakeRadio(plan, parent);
    case UnitKind::kShape:
      return MakeShape(plan, parent);
    case UnitKind::kGrid:
      // Without a factory, as in BuildUnitCopy, a grid unit falls through to the exception.
      if (!make_grid) break;
      return make_grid(parent);
  }
  // Reached only by a grid unit with no factory or a kind the switch does not handle; the message
  // names the unit.
  throw std::logic_error("no way to make unit " + std::string(plan.name));
}

// One-line edit boxes are never lower than a line of their font plus their edges.
int ShownHeight(const UnitPlan& plan, QWidget* widget) {
  if (plan.kind != UnitKind::kEdit) return plan.height;
  // For example, a plan height of 18 with a size hint of 22 shows at 22.
  return std::max(plan.height, widget->minimumSizeHint().height());
}

// The unit's widget with its name, font, place, pointer and states.
QWidget* MakeUnit(const UnitPlan& unit, QWidget* parent, const GridFactory& make_grid) {
  QWidget* widget = MakeWidget(unit, parent, make_grid);
  widget->setObjectName(ToQString(unit.name));
  widget->setFont(UnitFont(unit));
  // The geometry places the widget first; resize then keeps the width and may raise an edit box's
  // height.
  widget->setGeometry(unit.left, unit.top, unit.width, unit.height);
  widget->resize(unit.width, ShownHeight(unit, widget));
  if (unit.hand_pointer) widget->setCursor(Qt::PointingHandCursor);
  widget->setEnabled(unit.enabled);
  widget->setHidden(!unit.visible);
  // Keeps the planned height, which can differ from the shown height of an edit box.
  widget->setProperty("storedHeight", unit.height);
  return widget;
}

}  // namespace

QWidget* BuildUnitCopy(const UnitPlan& unit, QWidget* parent, const QRect& place,
                       const QString& text) {
  // The place given replaces the built geometry, including any raised edit height. Radio and push
  // buttons both take the text as QAbstractButton, and shape boxes keep no text.
  QWidget* widget = MakeUnit(unit, parent, {});
  widget->setGeometry(place);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  }
  return widget;
}

QColor ButtonFaceColour() {
  return QApplication::palette().color(QPalette::Button);
}

void SetPaletteWhereItDiffers(QWidget* widget, const QPalette& palette) {
  // Qt marks a widget whose palette was set explicitly, and it then stops following the
  // application palette, so a palette equal to the current one is not set.
  if (palette != widget->palette()) widget->setPalette(palette);
}

// A linear search that returns the first unit with that name, or nullptr.
const BuiltUnit* UnitSet::Find(std::string_view name) const {
  for (const BuiltUnit& unit : units_) {
    if (unit.plan->name == name) return &unit;
  }
  return nullptr;
}

const BuiltMenu* UnitSet::FindMenu(std::string_view title) const {
  for (const BuiltMenu& menu : menus_) {
    if (menu.plan->title == title) return &menu;
  }
  return nullptr;
}

UnitSet BuildUnits(const WindowPlan& plan, QWidget* window, const GridFactory& make_grid) {
  UnitSet set;
  for (std::span<const UnitPlan> group : plan.unit_groups) {
    for (const UnitPlan& unit : group) {
      QWidget* parent = window;
      if (!unit.container.empty()) {
        // Only units already built are searched, so a container must come earlier in the plan than
        // the units it holds.
        const BuiltUnit* box = set.Find(unit.container);
        if (box == nullptr || box->plan->kind != UnitKind::kShape) {
          throw std::logic_error("unit " + std::string(unit.name) + " names no earlier shape box");
        }
        parent = box->widget;
      }
      set.units_.push_back({&unit, MakeUnit(unit, parent, make_grid)});
    }
  }
  for (const MenuPlan& menu_plan : plan.menus) {
    // Each menu is parented to the window and named after its title.
    auto* menu = new QMenu(ToQString(menu_plan.title), window);
    menu->setObjectName(ToQString(menu_plan.title));
    for (const auto& [items, added] :
         {std::pair(menu_plan.items, false), std::pair(menu_plan.added_items, true)}) {
      for (std::string_view item : items) {
        // An item "-" becomes a separator, which still gets the name and the flag.
        QAction* action = item == "-" ? menu->addSeparator() : menu->addAction(ToQString(item));
        action->setObjectName(ToQString(item));
        action->setProperty(kAddedProperty, added);
      }
    }
    set.menus_.push_back({&menu_plan, menu});
  }
  return set;
}

}  // namespace corvane
