#include "ui/shown_text.h"

#include <cstddef>

#include "ui/qt_text.h"

namespace corvane {
namespace {

// The bytes of the first `count` characters of GBK `text` (a byte from 0x81 up opens a two-byte
// character); the whole size when it has no more characters than that.
std::size_t PrefixBytes(const Text& text, int count) {
  std::size_t at = 0;
  for (int chars = 0; chars < count && at < text.size(); ++chars) {
    at += static_cast<unsigned char>(text[at]) >= 0x81 ? 2 : 1;
  }
  return at < text.size() ? at : text.size();
}

}  // namespace

QString ShownFieldText(const Text& field) {
  // Most fields are short: one look at the byte count spares counting their characters.
  if (field.size() <= static_cast<std::size_t>(kMaxShownFieldChars)) return ToQString(field);
  if (PrefixBytes(field, kMaxShownFieldChars) == field.size()) return ToQString(field);
  QString shown = ToQString(field.substr(0, PrefixBytes(field, kMaxShownFieldChars - 1)));
  shown += QChar(0x2026);  // …
  return shown;
}

}  // namespace corvane
