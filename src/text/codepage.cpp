#include "text/codepage.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string>

#include "text/gbk_bytes.h"
#include "text/gbk_tables.h"
#include "text/iconv_converter.h"

namespace corvane {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is read in place");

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

Found NextSupplementaryInUtf16(std::string_view in, size_t from) {
  for (size_t i = from; i + 4 <= in.size(); i += 2) {
    if (Utf16CharBytes(in.substr(i)) == 4) return {i, 4};
  }
  return {in.size(), 0};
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

Utf16 GbkToUtf16(GbkView gbk) {
  if (gbk.empty()) return {};
  thread_local Converter conv("UTF-16LE", "GBK");
  std::string bytes;
  conv.Run(gbk.bytes(), bytes, kQuestionMarkUtf16,
           [](std::string_view s) { return GbkCharLength(s); });
  return BytesToUtf16(bytes);
}

Gbk Utf16ToGbk(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  thread_local Converter conv("GBK", "UTF-16LE");
  std::string out;
  conv.Run(AsBytes(utf16), out, "?", Utf16CharBytes, NextSupplementaryInUtf16);
  return Gbk(std::move(out));
}

std::string GbkToUtf8(GbkView gbk) {
  std::string out;
  AppendGbkAsUtf8(gbk.bytes(), out);
  return out;
}

Gbk Utf8ToGbk(std::string_view utf8) {
  std::string out;
  AppendUtf8AsGbk(utf8, out);
  return Gbk(std::move(out));
}

std::optional<Gbk> Utf8ToGbkExactly(std::string_view utf8) {
  std::string out;
  if (!AppendUtf8AsGbkExactly(utf8, out)) return std::nullopt;
  return Gbk(std::move(out));
}

std::string Utf8ThroughGbk(std::string_view utf8) {
  std::string out;
  AppendUtf8ThroughGbk(utf8, out);
  return out;
}

std::optional<Gbk> CharsetToGbk(std::string_view bytes, std::string_view charset) {
  std::string name(charset);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "UTF-8" || name == "UTF8") return Utf8ToGbk(bytes);
  if (name == "GBK" || name == "GB2312" || name == "CP936" || name == "X-GBK" ||
      name == "WINDOWS-936" || name == "MS936") {
    std::string out;
    AppendGbkNormalized(bytes, out);
    return Gbk(std::move(out));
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
