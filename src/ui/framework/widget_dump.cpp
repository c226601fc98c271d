/*
 * Describes a built window as JSON: one object per unit, mixing the widget's live state (place,
 * text, font, colour, visibility, focus) with plan fields (kind, align, wrap, border, events,
 * added), then for each popup menu one title object followed by its items, all in one units array.
 * Beside the array stand the window's plan size and its actual client size.
 */
#include "ui/framework/widget_dump.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "ui/framework/unit_window.h"

namespace corvane {
namespace {

// Gives an empty string for a value outside the enum.
QString KindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::kButton:
      return QStringLiteral("button");
    case UnitKind::kLabel:
      return QStringLiteral("label");
    case UnitKind::kEdit:
      return QStringLiteral("edit");
    case UnitKind::kRadio:
      return QStringLiteral("radio");
    case UnitKind::kShape:
      return QStringLiteral("shape");
    case UnitKind::kGrid:
      return QStringLiteral("grid");
  }
  return {};
}

// Shape boxes, grids and any other widget give an empty string.
QString TextOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    // A hidden box (the cookie) is never described: not its text, not its length.
    return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

// The unit's own text colour (a disabled unit draws it greyed).
QColor TextColour(const QWidget* widget, UnitKind kind) {
  // ButtonText for buttons, Text for edit boxes, WindowText for the rest; the Active group gives
  // the set colour whatever the enabled state.
  const QPalette& palette = widget->palette();
  switch (kind) {
    case UnitKind::kButton:
      return palette.color(QPalette::Active, QPalette::ButtonText);
    case UnitKind::kEdit:
      return palette.color(QPalette::Active, QPalette::Text);
    default:
      return palette.color(QPalette::Active, QPalette::WindowText);
  }
}

QJsonArray Rgb(const QColor& colour) {
  // Alpha is dropped: [r, g, b].
  return {colour.red(), colour.green(), colour.blue()};
}

// Names come in this fixed order: 5 (clicked and left pressed) gives ["clicked", "left button
// pressed"]; no bits give an empty array.
QJsonArray EventNames(unsigned events) {
  QJsonArray names;
  if (events & kClicked) names.append(QStringLiteral("clicked"));
  if (events & kContentChanged) names.append(QStringLiteral("content changed"));
  if (events & kLeftPressed) names.append(QStringLiteral("left button pressed"));
  if (events & kRightPressed) names.append(QStringLiteral("right button pressed"));
  return names;
}

QJsonObject DumpUnit(const BuiltUnit& unit, const QWidget* window) {
  const UnitPlan& plan = *unit.plan;
  const QWidget* widget = unit.widget;
  const QFont font = widget->font();
  // pixelSize is -1 for a font set in points, so QFontInfo supplies the pixel size actually used.
  const int font_px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  // left and top are relative to the parent, which after ScrollUnits is the canvas at the same
  // coordinates. height reads the storedHeight property, 0 where unset, while shown_height is the
  // real height. visible uses isVisibleTo so it holds while the window is hidden.
  return {
      {"name", ToQString(plan.name)},
      {"kind", KindName(plan.kind)},
      {"container", ToQString(plan.container)},
      {"left", widget->x()},
      {"top", widget->y()},
      {"width", widget->width()},
      {"height", widget->property("storedHeight").toInt()},
      {"shown_height", widget->height()},
      {"text", TextOf(widget)},
      {"font_px", font_px},
      {"default_font", plan.font_px == 0},
      {"bold", font.bold()},
      {"color", Rgb(TextColour(widget, plan.kind))},
      {"visible", widget->isVisibleTo(window)},
      {"enabled", widget->isEnabled()},
      {"checked", button != nullptr && button->isCheckable() && button->isChecked()},
      {"align", plan.align == Align::kCenter ? QStringLiteral("center") : QStringLiteral("left")},
      {"word_wrap", plan.word_wrap},
      {"border", plan.border},
      {"pointer", widget->cursor().shape() == Qt::PointingHandCursor ? QStringLiteral("hand")
                                                                     : QStringLiteral("arrow")},
      {"focusable", widget->focusPolicy() != Qt::NoFocus},
      {"events", EventNames(plan.events)},
      {"added", plan.added},
  };
}

void DumpMenu(const BuiltMenu& built, QJsonArray& units) {
  // The title object joins the same array as the units, with visible false since the title item is
  // never shown.
  const QString title = built.menu->title();
  units.append(QJsonObject{{"name", title},
                           {"kind", QStringLiteral("menu")},
                           {"container", QString()},
                           {"text", title},
                           {"visible", false},
                           {"enabled", true},
                           {"checked", false}});
  // Counts separators too: items A, -, B get positions 0, 1, 2.
  int position = 0;
  for (const QAction* action : built.menu->actions()) {
    // Items are named by their text, while OnMenuItem matches objectName.
    const QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
    units.append(
        QJsonObject{{"name", text},
                    {"kind", QStringLiteral("menuitem")},
                    {"container", title},
                    {"text", text},
                    {"menu", title},
                    {"position", position++},
                    {"separator", action->isSeparator()},
                    {"visible", action->isVisible()},
                    {"enabled", action->isEnabled()},
                    {"checked", action->isChecked()},
                    {"events", action->isSeparator() ? QJsonArray() : EventNames(kClicked)},
                    {"added", action->property(kAddedProperty).toBool()}});
  }
}

}  // namespace

QJsonObject DumpWindow(const UnitWindow& window) {
  QJsonArray units;
  // Units come before menus, each in table order.
  for (const BuiltUnit& unit : window.units().units()) units.append(DumpUnit(unit, &window));
  for (const BuiltMenu& menu : window.units().menus()) DumpMenu(menu, units);
  const WindowPlan& plan = window.plan();
  // width and height are the plan's outer size; client_width and client_height the window's
  // current size, smaller once FitInto has shrunk it.
  return {
      {"title", window.windowTitle()},
      {"width", plan.width},
      {"height", plan.height},
      {"client_width", window.width()},
      {"client_height", window.height()},
      {"placement", plan.placement == Placement::kMaximized ? QStringLiteral("maximized")
                                                            : QStringLiteral("centred")},
      {"sizable", plan.sizable},
      {"maximize_button", (window.windowFlags() & Qt::WindowMaximizeButtonHint) != 0},
      {"minimize_button", (window.windowFlags() & Qt::WindowMinimizeButtonHint) != 0},
      {"units", units},
      {"added", plan.added},
  };
}

}  // namespace corvane
