#include "text/gbk_tables.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "text/gbk_bytes.h"
#include "text/utf8.h"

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
  // Whether a character of two UTF-8 bytes reads after a trip through GBK as one of three, so
  // that the trip may not be made in the text's own room.
  bool through_grows = false;
  bool ok = false;

  Tables() {
    const iconv_t to_utf16 = iconv_open("UTF-16LE//IGNORE", "GBK");
    const iconv_t to_gbk = iconv_open("GBK//IGNORE", "UTF-16LE");
    if (to_utf16 != reinterpret_cast<iconv_t>(-1) && to_gbk != reinterpret_cast<iconv_t>(-1)) {
      ok = BuildDecode(to_utf16) && BuildEncode(to_gbk);
    }
    if (ok) BuildExact();
    for (char32_t c = 0x80; ok && c < 0x800; ++c) {
      if (!ReadsBack(c) && ReadAs(c) >= 0x800) through_grows = true;
    }
    if (to_utf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf16);
    if (to_gbk != reinterpret_cast<iconv_t>(-1)) iconv_close(to_gbk);
  }

  bool BuildDecode(iconv_t cd) {
    std::string in;
    std::vector<size_t> index;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (!IsGbkTrail(static_cast<unsigned char>(trail))) continue;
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
      } else if (code.size() == 2 && IsGbkLead(static_cast<unsigned char>(code[0]))) {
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
        back = IsGbkTrail(trail) &&
               decode[PairIndex(static_cast<unsigned char>(code >> 8), trail)] == c;
      }
      if (back) exact[c / 64] |= uint64_t{1} << (c % 64);
    }
  }

  // The character that the code GBK writes `c` as reads as; 0 when GBK lacks `c`.
  char16_t ReadAs(char32_t c) const {
    const uint16_t code = c <= 0xFFFF ? encode[c] : 0;
    if (code >= 0x100) {
      return decode[PairIndex(static_cast<unsigned char>(code >> 8),
                              static_cast<unsigned char>(code & 0xFF))];
    }
    return code != 0 ? single[code - 0x80] : 0;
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

// Length of the run of ASCII bytes at the start of `s` (read sixteen, then eight at a time).
size_t AsciiRun(const char* s, size_t size) {
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    uint64_t words[2];
    std::memcpy(words, s + i, 16);
    if (((words[0] | words[1]) & 0x8080808080808080ULL) != 0) break;
  }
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
    if (out_.size() - used_ < bytes) out_.resize(used_ + bytes);
    return out_.data() + used_;
  }
  // The bytes written since the last Room, up to `end`.
  void Wrote(const char* end) { used_ = static_cast<size_t>(end - out_.data()); }

 private:
  std::string& out_;
  size_t used_;
};

// Reads the GBK character at `s[i]`: its Unicode value, or 0 for a bad piece, and its length.
char16_t ReadGbk(const Tables& t, std::string_view s, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(s[i]);
  length = GbkCharLength(s, i);
  if (length == 2) return t.decode[PairIndex(lead, static_cast<unsigned char>(s[i + 1]))];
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

// Appends `gbk` to `out` with its ASCII as it is and every other character written by
// put(c, p), where c is the character's Unicode value or 0 for a bad piece (always 0 when the
// tables could not be made); `room` is the most that can be written.
template <typename Put>
void AppendGbkCharacters(std::string_view gbk, size_t room, std::string& out, Put put) {
  const Tables* t = GetTables();
  Writer writer(out);
  char* p = writer.Room(room);
  for (size_t i = 0; i < gbk.size();) {
    const size_t run = AsciiRun(gbk.data() + i, gbk.size() - i);
    std::memcpy(p, gbk.data() + i, run);
    p += run;
    i += run;
    if (i == gbk.size()) break;
    size_t length = 1;
    const char16_t c = t ? ReadGbk(*t, gbk, i, length) : 0;
    p = put(c, p);
    i += length;
  }
  writer.Wrote(p);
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

// Writes `utf8` at `out` with its ASCII as it is, each malformed piece as '?', and every other
// character as put(c, p) writes it (c: its value). `out` may be `utf8` itself where put never
// writes more bytes than the character read: each is read before its bytes are written over.
// Returns the end of the output; `well_formed` tells whether there was no malformed piece.
template <typename Put>
char* WriteUtf8Characters(std::string_view utf8, char* out, bool& well_formed, Put put) {
  well_formed = true;
  char* p = out;
  for (size_t i = 0; i < utf8.size();) {
    const size_t run = AsciiRun(utf8.data() + i, utf8.size() - i);
    std::memmove(p, utf8.data() + i, run);
    p += run;
    i += run;
    if (i == utf8.size()) break;
    const std::string_view rest = utf8.substr(i);
    const Utf8Char c = DecodeUtf8(rest);
    if (!c.ok) {
      well_formed = false;
      // A lead byte with nothing but continuation bytes up to the end of the input is a
      // character cut short: one bad piece, however its bytes would have gone on.
      const bool cut_short = rest.size() < LongSequenceLength(rest[0]) &&
                             std::all_of(rest.begin() + 1, rest.end(), [](char b) {
                               return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
                             });
      *p++ = kQuestionMark;
      if (cut_short) break;
      i += c.length;
      continue;
    }
    p = put(c.code, p);
    i += c.length;
  }
  return p;
}

// The code GBK writes `c` as; 0 when it lacks it.
uint16_t GbkCode(const Tables* t, char32_t c) {
  return t && c <= 0xFFFF ? t->encode[c] : 0;
}

// Writes `utf8` converted to GBK at `out`, which has room for as many bytes as `utf8` (no
// character writes more bytes than it reads). Returns the end of the output; `exact` tells as
// AppendUtf8AsGbkExactly returns.
char* WriteUtf8AsGbk(std::string_view utf8, char* out, bool& exact) {
  const Tables* t = GetTables();
  bool reads_back = true;
  char* end = WriteUtf8Characters(utf8, out, exact, [&](char32_t c, char* p) {
    reads_back = reads_back && t && t->ReadsBack(c);
    return PutGbkCode(GbkCode(t, c), p);
  });
  exact = exact && reads_back;
  return end;
}

}  // namespace

void AppendGbkAsUtf8(std::string_view gbk, std::string& out) {
  // An ASCII byte writes itself, and each byte of the upper half adds at most two (a pair writes
  // at most three bytes, so does a byte read alone).
  AppendGbkCharacters(gbk, gbk.size() + 2 * UpperHalfBytes(gbk), out, [](char16_t c, char* p) {
    return c == 0 ? PutGbkCode(0, p) : PutUtf8(c, p);
  });
}

void AppendGbkNormalized(std::string_view gbk, std::string& out) {
  // No character writes more bytes than it reads.
  const Tables* t = GetTables();
  AppendGbkCharacters(gbk, gbk.size(), out, [t](char16_t c, char* p) {
    return PutGbkCode(c == 0 ? 0 : t->encode[c], p);
  });
}

bool AppendUtf8AsGbkExactly(std::string_view utf8, std::string& out) {
  bool exact = true;
  Writer writer(out);
  writer.Wrote(WriteUtf8AsGbk(utf8, writer.Room(utf8.size()), exact));
  return exact;
}

bool Utf8ReadsBackExactly(std::string_view utf8) {
  const Tables* t = GetTables();
  if (t == nullptr) return false;
  for (size_t i = 0; i < utf8.size();) {
    i += AsciiRun(utf8.data() + i, utf8.size() - i);
    // Chinese text is a run of characters read one after another.
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) >= 0x80) {
      const Utf8Char c = DecodeUtf8(utf8.substr(i));
      if (!c.ok || !t->ReadsBack(c.code)) return false;
      i += c.length;
    }
  }
  return true;
}

void AppendUtf8AsGbk(std::string_view utf8, std::string& out) {
  bool ignored = true;
  Writer writer(out);
  writer.Wrote(WriteUtf8AsGbk(utf8, writer.Room(utf8.size()), ignored));
}

namespace {

// Writes `utf8` as it reads after a trip through GBK at `out`, as WriteUtf8Characters writes.
char* WriteUtf8ThroughGbk(const Tables* t, std::string_view utf8, char* out) {
  bool ignored = true;
  return WriteUtf8Characters(utf8, out, ignored, [t](char32_t c, char* p) {
    if (t && t->ReadsBack(c)) return PutUtf8(c, p);
    const char16_t back = t ? t->ReadAs(c) : 0;
    return back == 0 ? PutGbkCode(0, p) : PutUtf8(back, p);
  });
}

}  // namespace

void AppendUtf8ThroughGbk(std::string_view utf8, std::string& out) {
  Writer writer(out);
  // A character that GBK writes as another may take one byte more in UTF-8 (two become three).
  char* room = writer.Room(utf8.size() + utf8.size() / 2 + 1);
  writer.Wrote(WriteUtf8ThroughGbk(GetTables(), utf8, room));
}

void Utf8ThroughGbkInPlace(std::string& text) {
  const Tables* t = GetTables();
  if (t && !t->through_grows) {
    text.resize(static_cast<size_t>(WriteUtf8ThroughGbk(t, text, text.data()) - text.data()));
    return;
  }
  std::string out;
  AppendUtf8ThroughGbk(text, out);
  text = std::move(out);
}

}  // namespace corvane
