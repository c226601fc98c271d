/*
 * Converts between QString and the core's GBK Text through UTF-16. Each direction has a lossy
 * path, plus a strict path that refuses text GBK cannot hold exactly.
 */
#include "ui/qt_text.h"

#include "text/codepage.h"

namespace corvane {

QString ToQString(const Text& gbk) {
  const Utf16 utf16 = GbkToUtf16(GbkView(gbk));
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

Text ToText(const QString& text) {
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<size_t>(text.size()));
  return Utf16ToGbk(utf16).bytes();
}

std::optional<Text> ToTextExactly(const QString& text) {
  // A lone surrogate is refused here, so the UTF-8 conversion below only sees well-formed text.
  if (!text.isValidUtf16()) return std::nullopt;
  const QByteArray utf8 = text.toUtf8();
  std::optional<Gbk> gbk =
      Utf8ToGbkExactly(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
  if (!gbk) return std::nullopt;
  return std::move(*gbk).bytes();
}

}  // namespace corvane
