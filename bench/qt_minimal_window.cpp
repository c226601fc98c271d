// The minimal Qt Widgets program that start-up and memory are compared with: one empty window,
// ended by first_paint_exit.h once it has painted.
#include <QApplication>
#include <QWidget>

#include "first_paint_exit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(400, 300);
  window.show();
  return app.exec();
}
