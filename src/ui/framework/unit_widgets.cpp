/*
 * Draws the shape box as a filled rectangle with a black outline, and gives labels a settable
 * space width and a left-press signal.
 */
#include "ui/framework/unit_widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvane {

ShapeBox::ShapeBox(QWidget* parent) : QFrame(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
}

void ShapeBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // Shrunk by one so the one-pixel line's right and bottom edges fall inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

UnitLabel::UnitLabel(QWidget* parent) : QLabel(parent) {}

void UnitLabel::SetSpaceWidth(int pixels) {
  space_width_ = pixels;
  update();
}

int UnitLabel::TextOffset(int index) const {
  const QString shown = text().left(index);
  // With no set width the font measures the whole prefix; otherwise spaces count space_width_
  // each, so index 4 of "跳到  页" at width 30 is the two characters' advances plus 60.
  if (space_width_ <= 0) return fontMetrics().horizontalAdvance(shown);
  int x = 0;
  for (const QChar c : shown) {
    x += c == QLatin1Char(' ') ? space_width_ : fontMetrics().horizontalAdvance(c);
  }
  return x;
}

void UnitLabel::paintEvent(QPaintEvent* event) {
  if (space_width_ <= 0) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics = fontMetrics();
  // Centres one line vertically: height 24, font height 16 and ascent 13 give baseline 17.
  const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  const QString all = text();
  int x = 0;
  qsizetype start = 0;
  // Draw the words between the spaces; each space moves on by the set width.
  for (qsizetype i = 0; i <= all.size(); ++i) {
    // Runs to i == size so the last word is drawn; two spaces in a row draw an empty word and add
    // the width twice.
    if (i < all.size() && all[i] != QLatin1Char(' ')) continue;
    const QString word = all.mid(start, i - start);
    painter.drawText(x, baseline, word);
    x += metrics.horizontalAdvance(word);
    if (i < all.size()) x += space_width_;
    start = i + 1;
  }
}

void UnitLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Emitted before QLabel's own press handling.
    emit leftButtonPressed();
  }
  QLabel::mousePressEvent(event);
}

}  // namespace corvane
