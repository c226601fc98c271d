// The widget kinds a unit table needs beyond Qt's own: the shape box and a label that reports a
// left button press.
#pragma once

#include <QFrame>
#include <QLabel>
#include <functional>

namespace corvane {

// The key state of a mouse event: 1 Ctrl + 2 Shift + 4 Alt.
int KeyState(Qt::KeyboardModifiers modifiers);

// A container drawn as a rectangle: the button-face colour inside a solid black one-pixel line.
// Its children are clipped to its area.
class ShapeBox : public QFrame {
  Q_OBJECT
 public:
  explicit ShapeBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A label that reports the left mouse button going down over it, with the pointer position from
// its top-left corner and the key state.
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
  void leftButtonPressed(int x, int y, int keys);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int space_width_ = 0;
};

// Forwards a grid's rightButtonPressed(x, y, keys) to a handler, whatever the grid's class.
class RightPressRelay : public QObject {
  Q_OBJECT
 public:
  RightPressRelay(std::function<void(int, int, int)> handler, QObject* parent)
      : QObject(parent), handler_(std::move(handler)) {}

 public slots:
  void Relay(int x, int y, int keys) { handler_(x, y, keys); }

 private:
  std::function<void(int, int, int)> handler_;
};

}  // namespace corvane
