#include "ui/qt_text.h"

#include "text/codepage.h"

namespace corvane {

QString ToQString(const Text& gbk) {
  const Utf16 utf16 = GbkToUtf16(gbk);
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

Text ToText(const QString& text) {
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<size_t>(text.size()));
  return Utf16ToGbk(utf16);
}

}  // namespace corvane
