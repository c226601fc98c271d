/*
 * Converts between UTF-8 Text and QString. ToTextExactly also returns nullopt for invalid UTF-16
 * or text that Utf8ToGbkExactly rejects.
 */
#include "ui/framework/qt_text.h"

#include "text/codepage.h"

namespace corvane {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Text ToText(const QString& text) {
  return text.toStdString();
}

std::optional<Text> ToTextExactly(const QString& text) {
  if (!text.isValidUtf16()) return std::nullopt;
  Text utf8 = ToText(text);
  if (!Utf8ToGbkExactly(utf8)) return std::nullopt;
  return utf8;
}

}  // namespace corvane
