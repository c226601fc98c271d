/*
 * Turns unit and menu specs into Qt widgets. BuildUnits walks the groups in order and parents each
 * unit to the window or to an earlier shape box. MakeUnit builds each unit's widget by kind, then
 * applies the name, font, place, pointer and states. Menus are built afterwards, and their actions
 * get object names so that later lookups by text can find them. UnitSet records a spec pointer
 * beside each widget, so the specs must outlive the set. BuildUnitCopy makes one more widget from
 * a spec at a given place, with no grid factory.
 */
#include "ui/unit_builder.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "ui/unit_widgets.h"

namespace corvane {
namespace {

// Starts from the application font, so a font_px of 0 or less keeps the system size.
QFont UnitFont(const UnitSpec& spec) {
  QFont font = QApplication::font();
  if (spec.font_px > 0) font.setPixelSize(spec.font_px);
  font.setBold(spec.bold);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

QColor Colour(Rgb rgb) {
  return QColor(rgb.r, rgb.g, rgb.b);
}

// For example, a centred word-wrapped label gets AlignHCenter | AlignTop.
Qt::Alignment LabelAlignment(const UnitSpec& spec) {
  const Qt::Alignment across = spec.align == Align::kCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  // Word-wrapped text starts at the top; one line is centred vertically.
  return across | (spec.word_wrap ? Qt::AlignTop : Qt::AlignVCenter);
}

// Text drawn on the button face, with the unit's text colour.
void PaintOnButtonFace(QWidget* widget, const UnitSpec& spec) {
  // With autoFillBackground the Window role fills the whole unit, giving it the button-face colour
  // over whatever its parent paints.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ButtonFaceColour());
  // A disabled unit keeps the style's greyed text.
  palette.setColor(QPalette::Active, QPalette::WindowText, Colour(spec.color));
  palette.setColor(QPalette::Inactive, QPalette::WindowText, Colour(spec.color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QWidget* MakeLabel(const UnitSpec& spec, QWidget* parent) {
  auto* label = new UnitLabel(parent);
  // Plain text, so characters that look like markup are shown as they stand.
  label->setTextFormat(Qt::PlainText);
  label->setText(Utf8(spec.text));
  label->setAlignment(LabelAlignment(spec));
  label->setWordWrap(spec.word_wrap);
  label->setMargin(0);
  label->setIndent(0);
  if (spec.border) {
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
  }
  // Labels such as "跳到        页" leave a gap of spaces for a box laid over them. Spaces are
  // drawn as wide as in the system's own font (7 pixels at 12-pixel characters) so that the box
  // covers the gap and the words on both sides stay in view.
  if (spec.text.find("  ") != std::string_view::npos && spec.font_px > 0 && !spec.word_wrap &&
      spec.align == Align::kLeft) {
    // Rounds 7/12 of the font size up: 12 px gives (84+11)/12 = 7, and 16 px gives (112+11)/12 =
    // 10.
    label->SetSpaceWidth((spec.font_px * 7 + 11) / 12);
  }
  PaintOnButtonFace(label, spec);
  return label;
}

QWidget* MakeButton(const UnitSpec& spec, QWidget* parent) {
  auto* button = new QPushButton(Utf8(spec.text), parent);
  // No default button: Enter presses nothing.
  button->setAutoDefault(false);
  button->setDefault(false);
  // StrongFocus takes focus both by Tab and by click.
  button->setFocusPolicy(Qt::StrongFocus);
  QPalette palette = button->palette();
  // Only the caption colour changes; the face keeps the style's button colour.
  palette.setColor(QPalette::ButtonText, Colour(spec.color));
  button->setPalette(palette);
  return button;
}

QWidget* MakeEdit(const UnitSpec& spec, QWidget* parent) {
  auto* edit = new QLineEdit(Utf8(spec.text), parent);
  edit->setAlignment((spec.align == Align::kCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                     Qt::AlignVCenter);
  QPalette palette = edit->palette();
  // White base regardless of the style, with the unit's colour for the typed text.
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Colour(spec.color));
  edit->setPalette(palette);
  return edit;
}

QWidget* MakeRadio(const UnitSpec& spec, QWidget* parent) {
  auto* radio = new QRadioButton(Utf8(spec.text), parent);
  // Qt's radio buttons are auto-exclusive among siblings, so the sort boxes sharing 外形框1 form one
  // group.
  radio->setChecked(spec.checked);
  radio->setFocusPolicy(Qt::StrongFocus);
  PaintOnButtonFace(radio, spec);
  return radio;
}

QWidget* MakeShape(const UnitSpec& spec, QWidget* parent) {
  auto* box = new ShapeBox(parent);
  PaintOnButtonFace(box, spec);
  return box;
}

QWidget* MakeWidget(const UnitSpec& spec, QWidget* parent, const GridFactory& make_grid) {
  switch (spec.kind) {
    case UnitKind::kButton:
      return MakeButton(spec, parent);
    case UnitKind::kLabel:
      return MakeLabel(spec, parent);
    case UnitKind::kEdit:
      return MakeEdit(spec, parent);
    case UnitKind::kRadio:
      return MakeRadio(spec, parent);
    case UnitKind::kShape:
      return MakeShape(spec, parent);
    case UnitKind::kGrid:
      // A grid spec without a factory, like any kind not listed, falls through to the throw.
      if (!make_grid) break;
      return make_grid(parent);
  }
  throw std::logic_error("no way to make unit " + std::string(spec.name));
}

// One-line edit boxes are never lower than a line of their font plus their edges.
int ShownHeight(const UnitSpec& spec, QWidget* widget) {
  // The keyword box keeps its 32 unless the font needs more; a 19-high box such as 编辑框2 may grow
  // to its size hint.
  if (spec.kind != UnitKind::kEdit) return spec.height;
  return std::max(spec.height, widget->minimumSizeHint().height());
}

// The unit's widget with its name, font, place, pointer and states.
QWidget* MakeUnit(const UnitSpec& unit, QWidget* parent, const GridFactory& make_grid) {
  QWidget* widget = MakeWidget(unit, parent, make_grid);
  widget->setObjectName(Utf8(unit.name));
  widget->setFont(UnitFont(unit));
  widget->setGeometry(unit.left, unit.top, unit.width, unit.height);
  // Only the height can change from the table's; left, top and width stay as stored.
  widget->resize(unit.width, ShownHeight(unit, widget));
  if (unit.hand_pointer) widget->setCursor(Qt::PointingHandCursor);
  widget->setEnabled(unit.enabled);
  widget->setHidden(!unit.visible);
  // Keeps the table's height even when ShownHeight grew the widget.
  widget->setProperty("storedHeight", unit.height);
  return widget;
}

}  // namespace

QWidget* BuildUnitCopy(const UnitSpec& unit, QWidget* parent, const QRect& place,
                       const QString& text) {
  QWidget* widget = MakeUnit(unit, parent, {});
  // The given place replaces the spec's, including any grown height.
  widget->setGeometry(place);
  // The text replaces the spec's only on labels, buttons and edit boxes; other kinds keep theirs.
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

// Linear scan in build order; with duplicate names the first unit wins.
const BuiltUnit* UnitSet::Find(std::string_view name) const {
  for (const BuiltUnit& unit : units_) {
    if (unit.spec->name == name) return &unit;
  }
  return nullptr;
}

const BuiltMenu* UnitSet::FindMenu(std::string_view title) const {
  for (const BuiltMenu& menu : menus_) {
    if (menu.spec->title == title) return &menu;
  }
  return nullptr;
}

UnitSet BuildUnits(const WindowSpec& spec, QWidget* window, const GridFactory& make_grid) {
  UnitSet set;
  for (std::span<const UnitSpec> group : spec.unit_groups) {
    for (const UnitSpec& unit : group) {
      QWidget* parent = window;
      // A container must come earlier in the same build, so group order matters: the Taobao table
      // lists 外形框2 before the strip group.
      if (!unit.container.empty()) {
        const BuiltUnit* box = set.Find(unit.container);
        if (box == nullptr || box->spec->kind != UnitKind::kShape) {
          throw std::logic_error("unit " + std::string(unit.name) + " names no earlier shape box");
        }
        parent = box->widget;
      }
      // Stores the address of the spec inside its group, so the table must outlive the set.
      set.units_.push_back({&unit, MakeUnit(unit, parent, make_grid)});
    }
  }
  for (const MenuSpec& menu_spec : spec.menus) {
    auto* menu = new QMenu(Utf8(menu_spec.title), window);
    menu->setObjectName(Utf8(menu_spec.title));
    for (std::string_view item : menu_spec.items) {
      // Each "-" becomes a separator, which also gets the object name "-".
      QAction* action = item == "-" ? menu->addSeparator() : menu->addAction(Utf8(item));
      action->setObjectName(Utf8(item));
    }
    set.menus_.push_back({&menu_spec, menu});
  }
  return set;
}

}  // namespace corvane
