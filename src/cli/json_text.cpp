#include "cli/json_text.h"

#include <array>

namespace corvane {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// How many bytes the UTF-8 sequence starting with `lead` has; 0 for a byte no sequence starts
// with (a continuation byte, C0, C1 or F5 to FF).
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xc2) return 0;
  if (lead < 0xe0) return 2;
  if (lead < 0xf0) return 3;
  if (lead < 0xf5) return 4;
  return 0;
}

// Whether `byte` may follow `lead` as the second byte of its sequence: the narrower ranges rule
// out overlong forms, surrogates and code points past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char byte) {
  switch (lead) {
    case 0xe0:
      return byte >= 0xa0 && byte <= 0xbf;
    case 0xed:
      return byte >= 0x80 && byte <= 0x9f;
    case 0xf0:
      return byte >= 0x90 && byte <= 0xbf;
    case 0xf4:
      return byte >= 0x80 && byte <= 0x8f;
    default:
      return byte >= 0x80 && byte <= 0xbf;
  }
}

// The length of the well-formed sequence at `text[at]`, or, negated, how many bytes of it (at
// least one) are replaced as one malformed piece.
int ReadSequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int length = SequenceLength(lead);
  if (length == 0) return -1;
  int taken = 1;
  for (; taken < length; ++taken) {
    if (at + taken >= text.size()) return -taken;
    const auto byte = static_cast<unsigned char>(text[at + taken]);
    const bool fits = taken == 1 ? SecondByteFits(lead, byte) : byte >= 0x80 && byte <= 0xbf;
    if (!fits) return -taken;
  }
  return length;
}

// The escape for an ASCII byte, or an empty view for a byte written as it is.
constexpr std::array<std::string_view, 128> EscapeTable() {
  std::array<std::string_view, 128> table{};
  constexpr std::string_view kControls[32] = {
      "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
      "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
      "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
      "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f",
  };
  for (int c = 0; c < 32; ++c) table[c] = kControls[c];
  table['"'] = "\\\"";
  table['\\'] = "\\\\";
  return table;
}
constexpr auto kEscapes = EscapeTable();

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  // Bytes that go out unchanged are copied in runs.
  std::size_t run = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      if (kEscapes[byte].empty()) {
        ++at;
        continue;
      }
      out.append(utf8.substr(run, at - run));
      out += kEscapes[byte];
      run = ++at;
      continue;
    }
    const int length = ReadSequence(utf8, at);
    if (length > 0) {
      at += static_cast<std::size_t>(length);
      continue;
    }
    out.append(utf8.substr(run, at - run));
    out += kReplacement;
    run = at += static_cast<std::size_t>(-length);
  }
  out.append(utf8.substr(run));
  out += '"';
}

}  // namespace corvane
