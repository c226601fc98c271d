#include "ui/framework/shown_text.h"

#include <cstddef>

#include "text/utf8.h"
#include "ui/framework/qt_text.h"

namespace corvane {
namespace {

// The bytes of the first `count` characters of `text`; the whole size when it has no more
// characters than that.
std::size_t PrefixBytes(std::string_view text, int count) {
  std::size_t at = 0;
  for (int chars = 0; chars < count && at < text.size(); ++chars) {
    at += DecodeUtf8(text.substr(at)).length;
  }
  return at;
}

}  // namespace

QString ShownFieldText(const Text& field) {
  // Most fields are short: one look at the byte count spares counting their characters.
  if (field.size() <= static_cast<std::size_t>(kMaxShownFieldChars)) return ToQString(field);
  if (PrefixBytes(field, kMaxShownFieldChars) == field.size()) return ToQString(field);
  QString shown =
      ToQString(std::string_view(field).substr(0, PrefixBytes(field, kMaxShownFieldChars - 1)));
  shown += QChar(0x2026);  // …
  return shown;
}

}  // namespace corvane
