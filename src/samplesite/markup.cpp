/*
 * Holds the escaping that the sample pages share: ScriptString walks the bytes once, HtmlText
 * turns control bytes into spaces and then calls EscapeHtml, and QueryValue passes its input
 * straight to PercentEncode.
 */
#include "samplesite/markup.h"

#include "text/html_escape.h"
#include "text/percent.h"

namespace corvane {

std::string ScriptString(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  out.reserve(utf8.size() + 8);
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '/') {
      out += "\\/";
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == '=' || c == '\'') {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string HtmlText(std::string_view utf8) {
  std::string one_line(utf8);
  for (char& ch : one_line) {
    if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';  // keeps cards on their lines
  }
  return EscapeHtml(one_line);
}

std::string QueryValue(std::string_view utf8) {
  return PercentEncode(utf8);
}

}  // namespace corvane
