#include "ui/program/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvane {

QTranslator* LoadQtTranslations(const QLocale& locale, QObject* owner) {
  auto* translator = new QTranslator(owner);
  // "qt_" is the catalogue that gathers qtbase and the other modules' files.
  if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace corvane
