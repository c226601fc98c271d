/*
 * Splits set-up around the application object: network start-up comes before it, and the font and
 * Qt translations come once it exists.
 */
#include "ui/program/gui_process.h"

#include <QCoreApplication>
#include <QLocale>

#include "net/network_init.h"
#include "ui/program/program_font.h"
#include "ui/program/qt_translations.h"

namespace corvane {

void PrepareGuiProcess() {
  InitNetwork();
}

void PrepareGuiApplication() {
  UseChineseFont();
  LoadQtTranslations(QLocale::system(), QCoreApplication::instance());
}

}  // namespace corvane
