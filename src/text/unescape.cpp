#include "text/unescape.h"

#include "text/codepage.h"

namespace corvane {
namespace {

// A script literal may hold neither an apostrophe nor a CRLF, so both are swapped for stand-ins
// before the literal is read, and every stand-in (also one that was in the input or that an
// escape produced) is swapped back afterwards.
constexpr char16_t kApostropheStandIn = u'\u2019';  // RIGHT SINGLE QUOTATION MARK
constexpr std::u16string_view kCrLfStandIn = u"{$}";
constexpr std::u16string_view kCrLf = u"\r\n";

// One-letter escapes of a script string literal and the characters they stand for.
constexpr std::u16string_view kControlLetters = u"btnvfr";
constexpr std::u16string_view kControlChars = u"\b\t\n\v\f\r";

// Value of a hex digit (either case), or -1.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Value of `count` hex digits at s[pos], or -1 when they are not all there.
int HexNumber(std::u16string_view s, size_t pos, size_t count) {
  if (pos > s.size() || s.size() - pos < count) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const int digit = HexValue(s[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool IsOctalDigit(char16_t c) {
  return c >= u'0' && c <= u'7';
}

// Swaps CRLF and apostrophes for their stand-ins and turns every "\u" into "%u", in one pass.
// None of these touches the characters of another, so one pass equals the three replaces made
// one after the other. A lone CR or LF stays as it is: it is an ordinary character to the
// literal reader below.
Utf16 Protect(std::u16string_view in) {
  Utf16 out;
  out.reserve(in.size() + in.size() / 4);
  for (size_t i = 0; i < in.size(); ++i) {
    const char16_t c = in[i];
    const char16_t next = i + 1 < in.size() ? in[i + 1] : u'\0';
    if (c == u'\r' && next == u'\n') {
      out += kCrLfStandIn;
      ++i;
    } else if (c == u'\'') {
      out += kApostropheStandIn;
    } else if (c == u'\\' && next == u'u') {
      out += u"%u";
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Reads `s` as the contents of a single-quoted string literal and returns the string it stands
// for, or nullopt when such a literal cannot hold it. Protect() has left no "\u" in it.
std::optional<Utf16> ReadQuotedLiteral(std::u16string_view s) {
  Utf16 out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i++];
    if (c != u'\\') {
      out += c;
      continue;
    }
    // A final backslash would escape the closing apostrophe.
    if (i == s.size()) return std::nullopt;
    const char16_t e = s[i++];
    if (const size_t k = kControlLetters.find(e); k != std::u16string_view::npos) {
      out += kControlChars[k];
      continue;
    }
    if (e == u'x') {
      const int value = HexNumber(s, i, 2);
      if (value < 0) return std::nullopt;
      out += static_cast<char16_t>(value);
      i += 2;
    } else if (IsOctalDigit(e)) {
      // Legacy octal escape: up to three digits while the value stays below 0400.
      int value = e - u'0';
      const size_t max_digits = value <= 3 ? 3 : 2;
      for (size_t n = 1; n < max_digits && i < s.size() && IsOctalDigit(s[i]); ++n) {
        value = value * 8 + (s[i++] - u'0');
      }
      out += static_cast<char16_t>(value);
    } else if (e != u'\u2028' && e != u'\u2029') {
      // \" \' \\ \/ \8 \9 and every other escaped character stand for themselves. A backslash
      // before a line separator is a line continuation and gives nothing; CR and LF are protected
      // here, so a backslash before them keeps them like any other character.
      out += e;
    }
  }
  return out;
}

// The script function unescape: "%uXXXX" -> that code unit, "%XX" -> U+00XX, any other '%' stays.
Utf16 ScriptUnescape(std::u16string_view s) {
  Utf16 out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    if (c == u'%') {
      if (i + 1 < s.size() && s[i + 1] == u'u') {
        if (const int unit = HexNumber(s, i + 2, 4); unit >= 0) {
          out += static_cast<char16_t>(unit);
          i += 6;
          continue;
        }
      }
      if (const int code = HexNumber(s, i + 1, 2); code >= 0) {
        out += static_cast<char16_t>(code);
        i += 3;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// Turns every stand-in back: U+2019 into an apostrophe, "{$}" into CRLF.
Utf16 Restore(std::u16string_view s) {
  Utf16 out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == kApostropheStandIn) {
      out += u'\'';
      ++i;
    } else if (s.substr(i, kCrLfStandIn.size()) == kCrLfStandIn) {
      out += kCrLf;
      i += kCrLfStandIn.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace

std::optional<Text> TryUnescapeText(std::string_view text) {
  if (text.empty()) return Text();
  // Both ways through GBK, as all the program's text.
  const std::optional<Utf16> literal = ReadQuotedLiteral(Protect(GbkToUtf16(Utf8ToGbk(text))));
  if (!literal) return std::nullopt;
  return GbkToUtf8(Utf16ToGbk(Restore(ScriptUnescape(*literal))));
}

Text UnescapeText(std::string_view text) {
  return TryUnescapeText(text).value_or(Text());
}

}  // namespace corvane
