/*
 * Implements the shape box's drawing and the label's report of a left press; KeyState turns
 * modifiers into the 1/2/4 sum those reports carry.
 */
#include "ui/unit_widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvane {

int KeyState(Qt::KeyboardModifiers modifiers) {
  int keys = 0;
  if (modifiers & Qt::ControlModifier) keys += 1;
  if (modifiers & Qt::ShiftModifier) keys += 2;
  if (modifiers & Qt::AltModifier) keys += 4;
  return keys;
}

ShapeBox::ShapeBox(QWidget* parent) : QFrame(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
}

void ShapeBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // Shrinking by one pixel keeps the right and bottom edges of the line inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

UnitLabel::UnitLabel(QWidget* parent) : QLabel(parent) {}

void UnitLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    emit leftButtonPressed(at.x(), at.y(), KeyState(event->modifiers()));
  }
  // The base handler still runs after the signal.
  QLabel::mousePressEvent(event);
}

}  // namespace corvane
