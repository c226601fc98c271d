// The widget kinds a unit table needs beyond Qt's own: the shape box and a label that reports a
// left button press.
#pragma once

#include <QFrame>
#include <QLabel>

namespace corvane {

// A container drawn as a rectangle: the button-face colour inside a solid black one-pixel line.
// Its children are clipped to its area.
class ShapeBox : public QFrame {
  Q_OBJECT
 public:
  explicit ShapeBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A label that reports the left mouse button going down over it.
class UnitLabel : public QLabel {
  Q_OBJECT
 public:
  explicit UnitLabel(QWidget* parent = nullptr);

  // Draws each space `pixels` wide (0: as the font has it); for one-line, left-aligned labels
  // whose gap of spaces a box is laid over.
  void SetSpaceWidth(int pixels);
  // Where the character at `index` of the text starts, from the label's left edge.
  int TextOffset(int index) const;

 signals:
  void leftButtonPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int space_width_ = 0;
};

}  // namespace corvane
