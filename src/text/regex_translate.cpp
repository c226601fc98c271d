#include "text/regex_translate.h"

#include <algorithm>
#include <variant>

#include "text/regex_code_set.h"
#include "text/utf8.h"

namespace corvane {
namespace {

// The pattern's characters; a malformed piece reads as the replacement character.
std::u32string DecodeUtf8Text(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const Utf8Char c = DecodeUtf8(s.substr(i));
    out += c.code;
    i += c.length;
  }
  return out;
}

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool IsOctal(char32_t c) {
  return c >= U'0' && c <= U'7';
}
bool IsAsciiLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

int HexValue(char32_t c) {
  if (IsDigit(c)) return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// Characters that a case-insensitive ECMAScript pattern matches only as themselves, while the
// engine's case folding would also match them to common letters (long s with "s", Kelvin sign
// with "k", and the like).
bool FoldsOnlyToItself(char32_t c) {
  return c == 0x017F || c == 0x1E9E || c == 0x2126 || c == 0x212A || c == 0x212B;
}

// A group name character: ASCII letters, '$', '_', digits after the first, and letters beyond
// ASCII (punctuation and spaces excluded).
bool IsNameCharacter(char32_t c, bool first) {
  if (IsAsciiLetter(c) || c == U'$' || c == U'_') return true;
  if (IsDigit(c)) return !first;
  if (c < 0x80) return false;
  const bool punctuation = (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 ||
                           (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
                           (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
                           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) ||
                           c == 0xFEFF || IsSurrogate(c);
  return !punctuation;
}

// What an escape stands for: one character or a set of characters.
using EscapeValue = std::variant<char32_t, CodeSet>;

// Recursive-descent reader of the pattern that writes the engine pattern as it goes. Follows the
// grammar browsers accept without the unicode flag, including their lenient readings: a "{" or
// "}" or "]" that starts no quantifier or class is literal, an unknown escape is the character
// itself, "\8" is "8", and a number escape above the group count is an octal character code.
class Translator {
 public:
  Translator(std::u32string pattern, bool ignore_case)
      : p_(std::move(pattern)), ignore_case_(ignore_case) {
    Prescan();
  }

  std::optional<EnginePattern> Run() {
    if (!Disjunction() || i_ != p_.size()) return std::nullopt;
    result_.groups = group_number_;
    if (!top_level_alternatives_) result_.literal_prefix = std::move(prefix_);
    return std::move(result_);
  }

 private:
  bool AtEnd() const { return i_ >= p_.size(); }
  char32_t Peek(size_t ahead = 0) const {
    return i_ + ahead < p_.size() ? p_[i_ + ahead] : char32_t{0};
  }
  bool Has(size_t ahead) const { return i_ + ahead < p_.size(); }

  // Counts the capture groups and notes whether any is named, before translation: the meaning
  // of "\1" and "\k" depends on both.
  void Prescan() {
    bool in_class = false;
    for (size_t k = 0; k < p_.size(); ++k) {
      const char32_t c = p_[k];
      if (c == U'\\') {
        ++k;
      } else if (in_class) {
        in_class = c != U']';
      } else if (c == U'[') {
        in_class = true;
      } else if (c == U'(') {
        if (k + 1 >= p_.size() || p_[k + 1] != U'?') {
          ++total_groups_;
        } else if (k + 3 < p_.size() && p_[k + 2] == U'<' && p_[k + 3] != U'=' &&
                   p_[k + 3] != U'!') {
          ++total_groups_;
          has_names_ = true;
        }
      }
    }
  }

  bool Disjunction() {
    for (;;) {
      if (!Alternative()) return false;
      if (AtEnd() || Peek() != U'|') return true;
      ++i_;
      out_ += '|';
      if (depth_ == 0) top_level_alternatives_ = true;
    }
  }

  bool Alternative() {
    while (!AtEnd() && Peek() != U'|' && Peek() != U')') {
      if (!Term()) return false;
    }
    return true;
  }

  bool Term() {
    const char32_t c = Peek();
    if (c == U'^' || c == U'$' || (c == U'\\' && Has(1) && (Peek(1) == U'b' || Peek(1) == U'B'))) {
      if (depth_ == 0) prefix_open_ = false;
      // An assertion: written as is, and it takes no quantifier.
      const size_t len = c == U'\\' ? 2 : 1;
      for (size_t k = 0; k < len; ++k) out_ += static_cast<char>(p_[i_ + k]);
      i_ += len;
      return !StartsQuantifier();
    }
    if (c == U'*' || c == U'+' || c == U'?') return false;  // nothing to repeat
    if (c == U'{' && BracedQuantifierLength() > 0) return false;
    literal_ = false;
    if (!Atom()) return false;
    const size_t written = out_.size();
    if (!Quantifier()) return false;
    const bool quantified = out_.size() != written;
    if (c == U'(' && quantified) result_.repeats_group = true;
    if (prefix_open_ && depth_ == 0) {
      // A literal character that must stand there once extends the text every match begins
      // with; anything else ends it.
      prefix_open_ = literal_ && c != U'(' && !quantified && !ignore_case_;
      if (prefix_open_) AppendUtf8(last_literal_, prefix_);
    }
    return true;
  }

  bool Atom() {
    const char32_t c = Peek();
    switch (c) {
      case U'.':
        ++i_;
        out_ += '.';
        return true;
      case U'(':
        return Group();
      case U'[':
        return Class();
      case U'\\':
        return AtomEscape();
      default:
        ++i_;
        Literal(c);
        return true;
    }
  }

  // Length of a braced quantifier ("{n}", "{n,}", "{n,m}") starting at the current position, or
  // 0 when none starts there.
  size_t BracedQuantifierLength() const {
    size_t k = i_;
    if (k >= p_.size() || p_[k] != U'{') return 0;
    ++k;
    const size_t first = k;
    while (k < p_.size() && IsDigit(p_[k])) ++k;
    if (k == first || k >= p_.size()) return 0;
    if (p_[k] == U',') {
      ++k;
      while (k < p_.size() && IsDigit(p_[k])) ++k;
    }
    if (k >= p_.size() || p_[k] != U'}') return 0;
    return k + 1 - i_;
  }

  bool StartsQuantifier() const {
    const char32_t c = Peek();
    return !AtEnd() && (c == U'*' || c == U'+' || c == U'?' || BracedQuantifierLength() > 0);
  }

  // Reads a decimal number, saturating far above anything the engine accepts.
  unsigned long ReadNumber() {
    unsigned long n = 0;
    while (!AtEnd() && IsDigit(Peek())) {
      n = std::min<unsigned long>(n * 10 + (Peek() - U'0'), 1'000'000'000UL);
      ++i_;
    }
    return n;
  }

  bool Quantifier() {
    if (AtEnd()) return true;
    const char32_t c = Peek();
    if (c == U'*' || c == U'+' || c == U'?') {
      ++i_;
      out_ += static_cast<char>(c);
    } else if (BracedQuantifierLength() > 0) {
      ++i_;  // '{'
      const unsigned long min = ReadNumber();
      unsigned long max = min;
      bool open = false;
      if (Peek() == U',') {
        ++i_;
        open = !IsDigit(Peek());
        if (!open) max = ReadNumber();
      }
      ++i_;  // '}'
      if (!open && max < min) return false;
      out_ += '{' + std::to_string(min);
      if (open) {
        out_ += ',';
      } else if (max != min) {
        out_ += ',' + std::to_string(max);
      }
      out_ += '}';
    } else {
      return true;
    }
    if (!AtEnd() && Peek() == U'?') {
      ++i_;
      out_ += '?';
    }
    return true;
  }

  bool Group() {
    ++i_;  // '('
    if (depth_ == kMaxGroupDepth) return false;
    ++depth_;
    const bool read = GroupBody();
    --depth_;
    return read;
  }

  bool GroupBody() {
    if (!AtEnd() && Peek() == U'?') {
      if (Peek(1) == U':') {
        i_ += 2;
        out_ += "(?:";
      } else if (Peek(1) == U'<' && Peek(2) != U'=' && Peek(2) != U'!' && Has(2)) {
        i_ += 2;
        if (!GroupName()) return false;
        out_ += '(';
      } else {
        return false;  // look-ahead, look-behind or an unknown group kind
      }
    } else {
      ++group_number_;
      out_ += '(';
    }
    if (!Disjunction() || AtEnd() || Peek() != U')') return false;
    ++i_;
    out_ += ')';
    return true;
  }

  // Reads "name>" of a named group; names must be well formed and distinct.
  bool GroupName() {
    std::string name;
    for (bool first = true; !AtEnd() && Peek() != U'>'; first = false) {
      if (!IsNameCharacter(Peek(), first)) return false;
      AppendUtf8(Peek(), name);
      ++i_;
    }
    if (AtEnd() || name.empty()) return false;
    ++i_;  // '>'
    for (const auto& [known, number] : result_.names) {
      if (known == name) return false;
    }
    result_.names.emplace_back(std::move(name), ++group_number_);
    return true;
  }

  // Reads a legacy octal character code (at most three digits, at most 0377).
  char32_t Octal() {
    char32_t value = Peek() - U'0';
    ++i_;
    const size_t max_digits = value <= 3 ? 3 : 2;
    for (size_t n = 1; n < max_digits && !AtEnd() && IsOctal(Peek()); ++n) {
      value = value * 8 + (Peek() - U'0');
      ++i_;
    }
    return value;
  }

  // Reads the escape after a backslash (the backslash is consumed). Returns nullopt when the
  // escape is malformed or is a back-reference. "\c" without a control letter leaves the "c"
  // unread and stands for a backslash.
  std::optional<EscapeValue> Escape(bool in_class) {
    if (AtEnd()) return std::nullopt;
    const char32_t c = Peek();
    switch (c) {
      case U'd':
      case U'D':
      case U'w':
      case U'W':
      case U's':
      case U'S': {
        ++i_;
        CodeSet set = (c == U'd' || c == U'D')   ? CodeSet::Digits()
                      : (c == U'w' || c == U'W') ? CodeSet::WordCharacters()
                                                 : CodeSet::WhiteSpace();
        if (c == U'D' || c == U'W' || c == U'S') set = set.Complement();
        return set;
      }
      case U'f':
        ++i_;
        return char32_t{0x0C};
      case U'n':
        ++i_;
        return char32_t{0x0A};
      case U'r':
        ++i_;
        return char32_t{0x0D};
      case U't':
        ++i_;
        return char32_t{0x09};
      case U'v':
        ++i_;
        return char32_t{0x0B};
      case U'c': {
        const char32_t letter = Peek(1);
        if (IsAsciiLetter(letter) || (in_class && (IsDigit(letter) || letter == U'_'))) {
          i_ += 2;
          return static_cast<char32_t>(letter % 32);
        }
        return char32_t{U'\\'};
      }
      case U'x':
      case U'u': {
        const size_t digits = c == U'x' ? 2 : 4;
        char32_t value = 0;
        for (size_t k = 1; k <= digits; ++k) {
          const int h = HexValue(Peek(k));
          if (h < 0 || !Has(k)) {
            ++i_;
            return c;  // not followed by enough hex digits: the letter itself
          }
          value = value * 16 + static_cast<char32_t>(h);
        }
        i_ += digits + 1;
        return value;
      }
      case U'k':
        if (has_names_) return std::nullopt;  // a named back-reference
        ++i_;
        return c;
      default:
        break;
    }
    if (IsDigit(c)) {
      if (c == U'8' || c == U'9') {
        ++i_;
        return c;
      }
      if (c != U'0' && !in_class) {
        const size_t start = i_;
        const unsigned long n = ReadNumber();
        if (n <= static_cast<unsigned long>(total_groups_)) return std::nullopt;  // back-reference
        i_ = start;
      }
      return Octal();
    }
    ++i_;
    return c;  // any other character escapes to itself
  }

  bool AtomEscape() {
    ++i_;  // '\\'
    const std::optional<EscapeValue> value = Escape(false);
    if (!value) return false;
    if (const auto* set = std::get_if<CodeSet>(&*value)) {
      out_ += set->ToEngineClass(false);
    } else {
      Literal(std::get<char32_t>(*value));
    }
    return true;
  }

  // Reads one class member: a character, or a set for a class escape. False when malformed.
  bool ClassAtom(EscapeValue& atom) {
    const char32_t c = Peek();
    ++i_;
    if (c != U'\\') {
      atom = c;
      return true;
    }
    if (AtEnd()) return false;
    if (Peek() == U'b') {
      ++i_;
      atom = char32_t{0x08};
      return true;
    }
    if (Peek() == U'-') {
      ++i_;
      atom = char32_t{U'-'};
      return true;
    }
    std::optional<EscapeValue> value = Escape(true);
    if (!value) return false;
    atom = std::move(*value);
    return true;
  }

  bool Class() {
    ++i_;  // '['
    const bool negated = !AtEnd() && Peek() == U'^';
    if (negated) ++i_;
    CodeSet set;
    const auto add = [&set](const EscapeValue& v) {
      if (const auto* s = std::get_if<CodeSet>(&v)) {
        set.Add(*s);
      } else {
        set.Add(std::get<char32_t>(v));
      }
    };
    while (!AtEnd() && Peek() != U']') {
      EscapeValue low;
      if (!ClassAtom(low)) return false;
      if (Peek() == U'-' && Has(1) && Peek(1) != U']') {
        ++i_;  // '-'
        EscapeValue high;
        if (!ClassAtom(high)) return false;
        const auto* lo = std::get_if<char32_t>(&low);
        const auto* hi = std::get_if<char32_t>(&high);
        if (lo && hi) {
          if (*lo > *hi) return false;
          set.Add(*lo, *hi);
        } else {  // a range with a class escape at an end is the three members
          add(low);
          set.Add(U'-');
          add(high);
        }
        continue;
      }
      add(low);
    }
    if (AtEnd()) return false;
    ++i_;  // ']'
    out_ += set.ToEngineClass(negated);
    return true;
  }

  void Literal(char32_t c) {
    literal_ = !IsSurrogate(c);
    last_literal_ = c;
    if (IsSurrogate(c)) {
      out_ += kEngineNothing;  // subjects never hold a lone surrogate
    } else if (c < 0x80 && (IsAsciiLetter(c) || IsDigit(c))) {
      out_ += static_cast<char>(c);
    } else if (ignore_case_ && FoldsOnlyToItself(c)) {
      out_ += "(?-i:";
      AppendEngineEscape(c, out_);
      out_ += ')';
    } else {
      AppendEngineEscape(c, out_);
    }
  }

  const std::u32string p_;
  const bool ignore_case_;
  size_t i_ = 0;
  int total_groups_ = 0;
  bool has_names_ = false;
  int group_number_ = 0;
  int depth_ = 0;  // groups open at the current position
  bool top_level_alternatives_ = false;
  bool prefix_open_ = true;  // every term so far was a literal character at the top level
  bool literal_ = false;     // the last atom read was a literal character
  char32_t last_literal_ = 0;
  std::string prefix_;
  EnginePattern result_;
  std::string& out_ = result_.text;
};

}  // namespace

std::optional<EnginePattern> TranslatePattern(std::string_view utf8_pattern, bool ignore_case) {
  return Translator(DecodeUtf8Text(utf8_pattern), ignore_case).Run();
}

}  // namespace corvane
