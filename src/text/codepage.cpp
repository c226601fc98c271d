#include "text/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string>

#include "text/gbk_tables.h"

namespace corvane {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is read in place");

constexpr char kQuestionMark = '?';

size_t OneByte(std::string_view) {
  return 1;
}

// One iconv descriptor, closed with its owner.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // True when `in` is the beginning of a character that needs more bytes (iconv's EINVAL) and
  // nothing before it fails; the output is thrown away.
  bool IsIncomplete(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buffer[64];
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    return iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) &&
           errno == EINVAL;
  }

  // The number of bytes `in` converts to, or 0 when it cannot be converted whole.
  size_t OutputSize(std::string_view in) {
    std::string out;
    Run(in, out, {}, OneByte);
    return out.size();
  }

  // Converts `in` and appends the output to `out`. On a byte sequence that cannot be read or
  // written, calls skip(rest) which returns how many input bytes to drop, and appends
  // `replacement` in the output encoding. Never fails.
  template <typename Skip>
  void Run(std::string_view in, std::string& out, std::string_view replacement, Skip skip) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    Append(in, in.size(), out, replacement, skip);
  }

  // The same, and converts each character that next_alone(in, from) finds (it returns the
  // position and length of the next one at or after `from`, or in.size() and 0) in a call of its
  // own: the converter writes some characters its target lacks as nothing at all (Unicode's tag
  // characters), and such a character becomes `replacement` like any other the target lacks.
  template <typename Skip, typename NextAlone>
  void Run(std::string_view in, std::string& out, std::string_view replacement, Skip skip,
           NextAlone next_alone) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    for (size_t from = 0; from < in.size();) {
      const auto [at, length] = next_alone(in, from);
      Append(in.substr(from), at - from, out, replacement, skip);
      if (length == 0) break;
      const size_t before = out.size();
      Append(in.substr(at), length, out, replacement, skip);
      if (out.size() == before) out += replacement;
      from = at + length;
    }
  }

 private:
  // Converts the first `end` bytes of `in` and appends the output to `out`. A character cut
  // short at `end` reads as it does in the whole of `in`, where the byte at `end` cannot go on
  // with it: as a bad piece.
  template <typename Skip>
  void Append(std::string_view in, size_t end, std::string& out, std::string_view replacement,
              Skip skip) {
    char* src = const_cast<char*>(in.data());
    size_t src_left = end;
    const size_t start = out.size();
    out.resize(start + end * 2 + 16);
    char* dst = out.data() + start;
    size_t dst_left = out.size() - start;
    const auto grow = [&](size_t need) {
      if (dst_left >= need) return;
      const size_t used = static_cast<size_t>(dst - out.data());
      out.resize(out.size() * 2 + need + 16);
      dst = out.data() + used;
      dst_left = out.size() - used;
    };
    while (src_left > 0) {
      size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        grow(dst_left + 1);
        continue;
      }
      // EILSEQ (unreadable or unwritable) or EINVAL (incomplete at the end).
      const bool at_end = src + src_left == in.data() + in.size();
      const std::string_view rest(src, static_cast<size_t>(in.data() + in.size() - src));
      size_t drop = (errno == EINVAL && at_end) ? src_left : skip(rest);
      drop = std::clamp<size_t>(drop, 1, src_left);
      src += drop;
      src_left -= drop;
      grow(replacement.size());
      std::copy(replacement.begin(), replacement.end(), dst);
      dst += replacement.size();
      dst_left -= replacement.size();
    }
    out.resize(static_cast<size_t>(dst - out.data()));
  }

  iconv_t cd_;
};

// Length of the UTF-8 sequence at the start of `s` when it is well formed; otherwise the length
// of its maximal piece that could start a well-formed sequence (at least 1), so that each
// malformed piece becomes one replacement wherever it stands, also at the end of the input.
size_t Utf8CharOrPiece(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  size_t length = 0;
  unsigned char second_min = 0x80, second_max = 0xBF;  // range of the byte after the lead byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) second_min = 0xA0;  // overlong
    if (c == 0xED) second_max = 0x9F;  // surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) second_min = 0x90;  // overlong
    if (c == 0xF4) second_max = 0x8F;  // beyond U+10FFFF
  } else {
    return 1;  // ASCII, or a byte that starts no sequence
  }
  size_t n = 1;
  for (; n < length && n < s.size(); ++n) {
    const unsigned char b = static_cast<unsigned char>(s[n]);
    const unsigned char lo = n == 1 ? second_min : 0x80;
    const unsigned char hi = n == 1 ? second_max : 0xBF;
    if (b < lo || b > hi) break;
  }
  return n;
}

// A UTF-16LE character that GBK lacks: a surrogate pair is one character (4 bytes).
size_t Utf16CharBytes(std::string_view s) {
  if (s.size() >= 4) {
    const unsigned hi = static_cast<unsigned char>(s[0]) | static_cast<unsigned char>(s[1]) << 8;
    const unsigned lo = static_cast<unsigned char>(s[2]) | static_cast<unsigned char>(s[3]) << 8;
    if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) return 4;
  }
  return 2;
}

// A character beyond the Basic Multilingual Plane: where the next one stands at or after `from`
// and its length in bytes (in.size() and 0 when there is none). GBK lacks them all; the
// converter is asked about each alone (see Converter::Run).
struct Found {
  size_t at;
  size_t length;
};

Found NextSupplementaryInUtf8(std::string_view in, size_t from) {
  for (size_t i = from; i < in.size(); ++i) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead >= 0xF0 && lead <= 0xF4 && Utf8CharOrPiece(in.substr(i)) == 4) return {i, 4};
  }
  return {in.size(), 0};
}

Found NextSupplementaryInUtf16(std::string_view in, size_t from) {
  for (size_t i = from; i + 4 <= in.size(); i += 2) {
    if (Utf16CharBytes(in.substr(i)) == 4) return {i, 4};
  }
  return {in.size(), 0};
}

// A GBK character that cannot be read. A lead byte with a valid trail byte is one (unassigned)
// character: dropping only the lead would read the trail byte as the lead of a wrong character.
// Otherwise drop the one byte, so that an ASCII byte after a bad lead byte survives.
size_t GbkCharOrByte(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const bool lead = !s.empty() && b(0) >= 0x81 && b(0) <= 0xFE;
  const bool trail = s.size() >= 2 && b(1) >= 0x40 && b(1) <= 0xFE && b(1) != 0x7F;
  return lead && trail ? 2 : 1;
}

constexpr std::string_view kQuestionMarkUtf16("?\0", 2);

// The length of an unreadable character in a named character set, chosen so that skipping it
// never shifts the reading of what follows. In a charset of 2- or 4-byte code units (UTF-16,
// UTF-32) it is one unit. Elsewhere it is a byte that starts no character, or a lead byte with
// the bytes the charset reads as the rest of its character: those that leave the character
// incomplete and are not ASCII (an ASCII byte after a lead byte is read again as itself, as
// browsers do), plus GB18030's digits in its four-byte form.
class UnreadableLength {
 public:
  explicit UnreadableLength(std::string charset) : charset_(std::move(charset)) {}

  size_t operator()(std::string_view rest) {
    if (!reader_) Prepare();  // only a page with an unreadable character pays for this
    if (unit_ > 1) return unit_;
    constexpr size_t kLongestCharacter = 4;
    const size_t known = KnownLength(rest);
    size_t length = 1;
    while (length < rest.size() && length < kLongestCharacter &&
           ContinuesCharacter(static_cast<unsigned char>(rest[length]), length) &&
           (length < known || reader_->IsIncomplete(rest.substr(0, length)))) {
      ++length;
    }
    return length;
  }

 private:
  void Prepare() {
    reader_ = std::make_unique<Converter>("UTF-16LE", charset_.c_str());
    // The unit width is what a second character adds to the encoded length ("AA" against "A"),
    // which leaves out a byte-order mark the encoder writes first.
    Converter writer(charset_.c_str(), "UTF-16LE");
    if (writer.ok()) {
      const size_t one = writer.OutputSize(std::string_view("A\0", 2));
      const size_t two = writer.OutputSize(std::string_view("A\0A\0", 4));
      if (two > one && two - one <= 4) unit_ = two - one;
    }
  }

  // The length of a character whose lead byte says it, where iconv refuses a bad character
  // before it has seen all of it: EUC-JP's 0x8F opens three bytes. 0 for the others.
  size_t KnownLength(std::string_view rest) const {
    return charset_ == "EUC-JP" && static_cast<unsigned char>(rest[0]) == 0x8F ? 3 : 0;
  }

  bool ContinuesCharacter(unsigned char byte, size_t position) const {
    if (byte >= 0x80) return true;
    return charset_ == "GB18030" && (position == 1 || position == 3) && byte >= '0' && byte <= '9';
  }

  std::string charset_;
  std::unique_ptr<Converter> reader_;
  size_t unit_ = 1;
};

std::string_view AsBytes(std::u16string_view s) {
  return {reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t)};
}

Utf16 BytesToUtf16(const std::string& bytes) {
  Utf16 out(bytes.size() / 2, u'\0');
  std::copy(bytes.data(), bytes.data() + out.size() * 2, reinterpret_cast<char*>(out.data()));
  return out;
}

}  // namespace

Utf16 GbkToUtf16(std::string_view gbk) {
  if (gbk.empty()) return {};
  thread_local Converter conv("UTF-16LE", "GBK");
  std::string bytes;
  conv.Run(gbk, bytes, kQuestionMarkUtf16, GbkCharOrByte);
  return BytesToUtf16(bytes);
}

Text Utf16ToGbk(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  thread_local Converter conv("GBK", "UTF-16LE");
  Text out;
  conv.Run(AsBytes(utf16), out, "?", Utf16CharBytes, NextSupplementaryInUtf16);
  return out;
}

std::string GbkToUtf8ByConverter(std::string_view gbk) {
  if (gbk.empty()) return {};
  thread_local Converter conv("UTF-8", "GBK");
  std::string out;
  conv.Run(gbk, out, "?", GbkCharOrByte);
  return out;
}

Text Utf8ToGbkByConverter(std::string_view utf8) {
  if (utf8.empty()) return {};
  thread_local Converter conv("GBK", "UTF-8");
  Text out;
  conv.Run(utf8, out, std::string_view(&kQuestionMark, 1), Utf8CharOrPiece,
           NextSupplementaryInUtf8);
  return out;
}

Text GbkNormalizedByConverter(std::string_view gbk) {
  return Utf16ToGbk(GbkToUtf16(gbk));
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  AppendGbkAsUtf8(gbk, out);
  return out;
}

Text Utf8ToGbk(std::string_view utf8) {
  Text out;
  AppendUtf8AsGbk(utf8, out);
  return out;
}

std::optional<Text> Utf8ToGbkExactly(std::string_view utf8) {
  Text out;
  if (!AppendUtf8AsGbkExactly(utf8, out)) return std::nullopt;
  return out;
}

std::optional<Text> CharsetToGbk(std::string_view bytes, std::string_view charset) {
  std::string name(charset);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "UTF-8" || name == "UTF8") return Utf8ToGbk(bytes);
  if (name == "GBK" || name == "GB2312" || name == "CP936" || name == "X-GBK" ||
      name == "WINDOWS-936" || name == "MS936") {
    Text out;
    AppendGbkNormalized(bytes, out);
    return out;
  }
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  Converter conv("UTF-16LE", name.c_str());
  if (!conv.ok()) return std::nullopt;
  UnreadableLength unreadable(name);
  std::string utf16;
  conv.Run(bytes, utf16, kQuestionMarkUtf16,
           [&](std::string_view rest) { return unreadable(rest); });
  return Utf16ToGbk(BytesToUtf16(utf16));
}

}  // namespace corvane
