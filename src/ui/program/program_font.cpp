#include "ui/program/program_font.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace corvane {

void UseChineseFont() {
  // Nearly every caption is Chinese. With a Latin default family each string's Chinese runs
  // are sent through a search of the fallback fonts, and two families are loaded for every
  // size and weight; named first, the CJK family (which has Latin letters too) draws them all.
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
  QApplication::setFont(font);
}

}  // namespace corvane
