// The minimal Qt Widgets program with one line of Chinese text: the empty window of
// qt_minimal_window.cpp holding one label in the desktop program's CJK family. Beside the empty
// window it shows what drawing Chinese text costs at all (the font configuration, the font
// database, one face and its shaping), which every program that shows such text pays.
#include <QApplication>
#include <QFont>
#include <QLabel>

#include "first_paint_exit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The family list of the desktop program (ui/program_font.cpp), at the Welcome window's
  // caption size; this program calls Qt only.
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
  font.setPixelSize(32);
  QLabel window(QStringLiteral("点击下载视频教程"));
  window.setFont(font);
  window.setAlignment(Qt::AlignCenter);
  window.resize(400, 300);
  window.show();
  return app.exec();
}
