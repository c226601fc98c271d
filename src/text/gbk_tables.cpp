#include "text/gbk_tables.h"

#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "text/large_buffer.h"

namespace corvane {
namespace {

static_assert(std::endian::native == std::endian::little, "words of text are read little-endian");

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;
constexpr size_t kPairs = (kLastLead - kFirstLead + 1) * kTrails;
constexpr char kQuestionMark = '?';

bool IsLead(unsigned char b) {
  return b >= kFirstLead && b <= kLastLead;
}
// A byte that may follow a lead byte. A lead byte with such a byte is one character, even an
// unassigned one; with any other byte the lead byte alone is the bad piece.
bool IsTrail(unsigned char b) {
  return b >= kFirstTrail && b <= kLastTrail && b != 0x7F;
}
size_t PairIndex(unsigned char lead, unsigned char trail) {
  return (lead - kFirstLead) * kTrails + (trail - kFirstTrail);
}

// Converts `in` with `cd`, one piece of `piece` bytes at a time, each followed by a line feed in
// the input, and calls on_piece(k, output) with the output of the k-th piece (empty for a piece
// the converter refuses). Returns the number of pieces, or 0 when the converter failed. The
// output is read where it was written: the tables are made at the start of many a run.
template <typename OnPiece>
size_t ConvertPieces(iconv_t cd, const std::string& in, size_t piece,
                     std::string_view line_feed_out, OnPiece on_piece) {
  // No piece and its line feed write more than twice their bytes.
  std::string out(in.size() * 2 + 64, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  // The converter is opened to skip what it refuses (a refusal that stopped it each time would
  // make the tables slow to build); where it still stops, the refused piece is skipped here.
  while (src_left > 0) {
    const char* before = src;
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ) return 0;
    if (src_left == 0 || src != before) continue;
    src += piece;
    src_left -= piece;
  }
  const std::string_view done(out.data(), static_cast<size_t>(dst - out.data()));
  const size_t unit = line_feed_out.size();  // line feeds are aligned to the output's unit
  size_t pieces = 0;
  for (size_t start = 0, end = 0; start < done.size(); end += unit) {
    if (end < done.size() && done.compare(end, unit, line_feed_out) != 0) continue;
    on_piece(pieces++, done.substr(start, std::min(end, done.size()) - start));
    start = end + unit;
  }
  return pieces;
}

struct Tables {
  std::array<char16_t, kPairs> decode{};   // 0: unassigned
  std::array<char16_t, 0x80> single{};     // bytes 0x80..0xFF read alone; 0: none
  std::array<uint16_t, 0x10000> encode{};  // 0: GBK lacks it; < 0x100 one byte; else two
  // One bit a character below U+10000: set where GBK writes it as a code that reads back as it.
  // 8 KiB, so that telling whether a page reads back exactly stays in the fastest cache.
  std::array<uint64_t, 0x10000 / 64> exact{};
  bool ok = false;

  Tables() {
    const iconv_t to_utf16 = iconv_open("UTF-16LE//IGNORE", "GBK");
    const iconv_t to_gbk = iconv_open("GBK//IGNORE", "UTF-16LE");
    if (to_utf16 != reinterpret_cast<iconv_t>(-1) && to_gbk != reinterpret_cast<iconv_t>(-1)) {
      ok = BuildDecode(to_utf16) && BuildEncode(to_gbk);
    }
    if (ok) BuildExact();
    if (to_utf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf16);
    if (to_gbk != reinterpret_cast<iconv_t>(-1)) iconv_close(to_gbk);
  }

  bool BuildDecode(iconv_t cd) {
    std::string in;
    std::vector<size_t> index;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (!IsTrail(static_cast<unsigned char>(trail))) continue;
        in += static_cast<char>(lead);
        in += static_cast<char>(trail);
        in += '\n';
        index.push_back(
            PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
      }
    }
    // A byte of the upper half followed by one that is no second byte: most are bad pieces,
    // a few are characters of their own.
    std::string alone;
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      alone += static_cast<char>(b);
      alone += '\n';
    }
    constexpr std::string_view kFeed16("\n\0", 2);
    bool ok = true;
    const size_t pairs = ConvertPieces(cd, in, 2, kFeed16, [&](size_t k, std::string_view out) {
      if (k >= index.size() || (!out.empty() && out.size() != 2)) {
        ok = false;
      } else if (out.size() == 2) {
        char16_t unit;
        std::memcpy(&unit, out.data(), 2);
        if (unit >= 0xD800 && unit <= 0xDFFF) ok = false;
        decode[index[k]] = unit;
      }
    });
    const size_t singles =
        ConvertPieces(cd, alone, 1, kFeed16, [&](size_t k, std::string_view out) {
          if (k >= single.size() || (!out.empty() && out.size() != 2)) {
            ok = false;
          } else if (out.size() == 2) {
            std::memcpy(&single[k], out.data(), 2);
          }
        });
    return ok && singles == single.size() && pairs == index.size();
  }

  bool BuildEncode(iconv_t cd) {
    std::string in;
    std::vector<char16_t> points;
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      in += static_cast<char>(c & 0xFF);
      in += static_cast<char>(c >> 8);
      in += "\n";
      in += '\0';
      points.push_back(static_cast<char16_t>(c));
    }
    bool ok = true;
    const size_t pieces = ConvertPieces(cd, in, 2, "\n", [&](size_t k, std::string_view code) {
      if (k >= points.size()) {
        ok = false;
      } else if (code.size() == 2 && IsLead(static_cast<unsigned char>(code[0]))) {
        encode[points[k]] = static_cast<uint16_t>(static_cast<unsigned char>(code[0]) << 8 |
                                                  static_cast<unsigned char>(code[1]));
      } else if (code.size() == 1 && static_cast<unsigned char>(code[0]) >= 0x80) {
        encode[points[k]] = static_cast<unsigned char>(code[0]);
      } else if (!code.empty()) {
        ok = false;
      }
    });
    return ok && pieces == points.size();
  }

  void BuildExact() {
    for (unsigned c = 0; c < 0x80; ++c) exact[c / 64] |= uint64_t{1} << (c % 64);
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
      const uint16_t code = encode[c];
      bool back = false;
      if (code != 0 && code < 0x100) {
        back = single[code - 0x80] == c;
      } else if (code != 0) {
        const auto trail = static_cast<unsigned char>(code & 0xFF);
        back =
            IsTrail(trail) && decode[PairIndex(static_cast<unsigned char>(code >> 8), trail)] == c;
      }
      if (back) exact[c / 64] |= uint64_t{1} << (c % 64);
    }
  }

  // Whether GBK writes `c` as a code that reads back as `c`.
  bool ReadsBack(char32_t c) const { return c <= 0xFFFF && (exact[c / 64] >> (c % 64) & 1) != 0; }
};

const Tables* GetTables() {
  static const std::unique_ptr<const Tables> tables = [] {
    auto t = std::make_unique<Tables>();
    return t->ok ? std::unique_ptr<const Tables>(std::move(t)) : nullptr;
  }();
  return tables.get();
}

// Length of the run of ASCII bytes at the start of `s` (read sixteen or eight at a time).
size_t AsciiRun(const char* s, size_t size) {
  size_t i = 0;
#if defined(__SSE2__)
  // The top bit of each byte, gathered into a mask: its lowest set bit ends the run.
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (const int high = _mm_movemask_epi8(block)) {
      return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(high)));
    }
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    // The lowest byte of the upper half in the word ends the run (bytes are read little-endian).
    if (const uint64_t high = word & 0x8080808080808080ULL) {
      return i + static_cast<size_t>(std::countr_zero(high)) / 8;
    }
  }
  while (i < size && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Bytes of `s` from 0x80 up (read eight at a time).
size_t UpperHalfBytes(std::string_view s) {
  size_t count = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    // One bit a byte, summed by a multiplication into the top byte.
    count +=
        static_cast<size_t>((((word >> 7) & 0x0101010101010101ULL) * 0x0101010101010101ULL) >> 56);
  }
  for (; i < s.size(); ++i) count += static_cast<unsigned char>(s[i]) >> 7;
  return count;
}

// Writes into the end of a string through a pointer, in room made beforehand: a call for each
// character appended would cost more than the conversion itself.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out), used_(out.size()) {}
  ~Writer() { out_.resize(used_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Room for at least `bytes` more; returns where to write them.
  char* Room(size_t bytes) {
    if (out_.size() - used_ < bytes) ResizeLarge(out_, used_ + bytes);
    return out_.data() + used_;
  }
  // The bytes written since the last Room, up to `end`.
  void Wrote(const char* end) { used_ = static_cast<size_t>(end - out_.data()); }

 private:
  std::string& out_;
  size_t used_;
};

char* PutUtf8(char32_t c, char* p) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

// Reads the GBK character at `s[i]`: its Unicode value, or 0 for a bad piece, and its length.
char16_t ReadGbk(const Tables& t, std::string_view s, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (IsLead(lead) && i + 1 < s.size() && IsTrail(static_cast<unsigned char>(s[i + 1]))) {
    length = 2;
    return t.decode[PairIndex(lead, static_cast<unsigned char>(s[i + 1]))];
  }
  length = 1;  // a byte that starts no character, or a lead byte without its second byte
  return lead >= 0x80 ? t.single[lead - 0x80] : 0;
}

char* PutGbkCode(uint16_t code, char* p) {
  if (code == 0) {
    *p++ = kQuestionMark;
  } else if (code < 0x100) {
    *p++ = static_cast<char>(code);
  } else {
    *p++ = static_cast<char>(code >> 8);
    *p++ = static_cast<char>(code & 0xFF);
  }
  return p;
}

// Length of the well-formed UTF-8 character at the start of `s`, with its value in `c`; or 0
// with `c` unset when the bytes there are malformed. Overlong forms, surrogates and values past
// U+10FFFF are malformed.
size_t ReadUtf8(std::string_view s, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  size_t length;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  c = b0 & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  return length;
}

// Bytes that a UTF-8 sequence starting with `lead` takes; 1 for a byte that starts none.
size_t SequenceLength(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  return b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
}

// Bytes that a sequence starting with `lead` takes in the older, longer form of UTF-8 (up to six
// bytes, overlong leads included), by which the converter judges a sequence cut short.
size_t LongSequenceLength(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  return b >= 0xC0 && b <= 0xDF   ? 2
         : b >= 0xE0 && b <= 0xEF ? 3
         : b >= 0xF0 && b <= 0xF7 ? 4
         : b >= 0xF8 && b <= 0xFB ? 5
         : b >= 0xFC && b <= 0xFD ? 6
                                  : 1;
}

// Bytes of the malformed piece at the start of `s`: the longest start of a well-formed
// character there (at least one byte).
size_t MalformedPiece(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  const size_t length = SequenceLength(s[0]);
  const unsigned char lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  const unsigned char hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  size_t n = 1;
  for (; n < length && n < s.size(); ++n) {
    const auto b = static_cast<unsigned char>(s[n]);
    if (b < (n == 1 ? lo : 0x80) || b > (n == 1 ? hi : 0xBF)) break;
  }
  return n;
}

}  // namespace

void AppendGbkAsUtf8(std::string_view gbk, std::string& out) {
  const Tables* t = GetTables();
  Writer writer(out);
  // Room is made once, for the most the text can write: an ASCII byte writes itself, and each
  // byte of the upper half adds at most two (a pair writes at most three bytes, so does a byte
  // read alone).
  char* p = writer.Room(gbk.size() + 2 * UpperHalfBytes(gbk));
  for (size_t i = 0; i < gbk.size();) {
    const size_t run = AsciiRun(gbk.data() + i, gbk.size() - i);
    std::memcpy(p, gbk.data() + i, run);
    p += run;
    i += run;
    if (i == gbk.size()) break;
    size_t length = 1;
    const char16_t c = t ? ReadGbk(*t, gbk, i, length) : 0;
    p = c == 0 ? PutGbkCode(0, p) : PutUtf8(c, p);
    i += length;
  }
  writer.Wrote(p);
}

namespace {

// Reads the well-formed three-byte UTF-8 character at `s` (the form of every CJK character) into
// `c`; false when the bytes there are anything else. The common case, read without the general
// reader's loop.
bool ReadThreeByteUtf8(const char* s, const char* end, char32_t& c) {
  if (end - s < 3) return false;
  const auto b0 = static_cast<unsigned char>(s[0]);
  const auto b1 = static_cast<unsigned char>(s[1]);
  const auto b2 = static_cast<unsigned char>(s[2]);
  if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return false;
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) return false;  // overlong, surrogate
  c = static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
  return true;
}

// Writes `utf8` converted to GBK at `out`, which has room for as many bytes as `utf8` (no
// character writes more bytes than it reads) and may be `utf8` itself: each character is read
// before its bytes are written over. Returns the end of the output. With kCheckExact, `exact`
// tells as AppendUtf8AsGbkExactly returns; without it, no character is read back and `exact` is
// left as it is.
template <bool kCheckExact>
char* WriteUtf8AsGbk(std::string_view utf8, char* out, bool& exact) {
  const Tables* t = GetTables();
  if (kCheckExact) exact = true;
  char* p = out;
  const char* const end = utf8.data() + utf8.size();
  for (size_t i = 0; i < utf8.size();) {
    const size_t run = AsciiRun(utf8.data() + i, utf8.size() - i);
    std::memmove(p, utf8.data() + i, run);
    p += run;
    i += run;
    if (i == utf8.size()) break;
    char32_t c = 0;
    if (t && ReadThreeByteUtf8(utf8.data() + i, end, c)) {
      const uint16_t code = t->encode[c];
      p = PutGbkCode(code, p);
      if (kCheckExact) exact = exact && t->ReadsBack(c);
      i += 3;
      continue;
    }
    const std::string_view rest = utf8.substr(i);
    const size_t length = ReadUtf8(rest, c);
    if (length == 0) {
      exact = false;
      // A lead byte with nothing but continuation bytes up to the end of the input is a
      // character cut short: one bad piece, however its bytes would have gone on.
      const bool cut_short = rest.size() < LongSequenceLength(rest[0]) &&
                             std::all_of(rest.begin() + 1, rest.end(), [](char b) {
                               return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
                             });
      const size_t piece = MalformedPiece(rest);
      *p++ = kQuestionMark;
      if (cut_short) break;
      i += piece;
      continue;
    }
    const uint16_t code = t && c <= 0xFFFF ? t->encode[c] : 0;
    p = PutGbkCode(code, p);
    if (kCheckExact) exact = exact && t && t->ReadsBack(c);
    i += length;
  }
  return p;
}

}  // namespace

bool AppendUtf8AsGbkExactly(std::string_view utf8, std::string& out) {
  bool exact = true;
  Writer writer(out);
  writer.Wrote(WriteUtf8AsGbk<true>(utf8, writer.Room(utf8.size()), exact));
  return exact;
}

bool Utf8ReadsBackExactly(std::string_view utf8) {
  const Tables* t = GetTables();
  if (t == nullptr) return false;
  const char* const end = utf8.data() + utf8.size();
  for (size_t i = 0; i < utf8.size();) {
    i += AsciiRun(utf8.data() + i, utf8.size() - i);
    // Chinese text is a run of three-byte characters, read one after another.
    char32_t c = 0;
    while (ReadThreeByteUtf8(utf8.data() + i, end, c)) {
      if (!t->ReadsBack(c)) return false;
      i += 3;
    }
    if (i == utf8.size() || static_cast<unsigned char>(utf8[i]) < 0x80) continue;
    const size_t length = ReadUtf8(utf8.substr(i), c);
    if (length == 0 || !t->ReadsBack(c)) return false;
    i += length;
  }
  return true;
}

bool Utf8ToGbkInPlace(std::string& text) {
  bool exact = true;
  const char* end = WriteUtf8AsGbk<true>(text, text.data(), exact);
  text.resize(static_cast<size_t>(end - text.data()));
  return exact;
}

void AppendUtf8AsGbk(std::string_view utf8, std::string& out) {
  bool ignored = true;
  Writer writer(out);
  writer.Wrote(WriteUtf8AsGbk<false>(utf8, writer.Room(utf8.size()), ignored));
}

void AppendGbkNormalized(std::string_view gbk, std::string& out) {
  const Tables* t = GetTables();
  Writer writer(out);
  // No character writes more bytes than it reads.
  char* p = writer.Room(gbk.size());
  for (size_t i = 0; i < gbk.size();) {
    const size_t run = AsciiRun(gbk.data() + i, gbk.size() - i);
    std::memcpy(p, gbk.data() + i, run);
    p += run;
    i += run;
    if (i == gbk.size()) break;
    size_t length = 1;
    const char16_t c = t ? ReadGbk(*t, gbk, i, length) : 0;
    p = PutGbkCode(c == 0 ? 0 : t->encode[c], p);
    i += length;
  }
  writer.Wrote(p);
}

}  // namespace corvane
