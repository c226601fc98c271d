#include "text/gbk_tables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/gbk_bytes.h"
#include "text/gbk_table_data.h"
#include "text/utf8.h"

namespace corvane {
namespace {

static_assert(std::endian::native == std::endian::little, "words of text are read little-endian");

constexpr char kQuestionMark = '?';

using Tables = GbkTableData;

// Whether GBK writes `c` as a code that reads back as `c`.
bool ReadsBack(const Tables& t, char32_t c) {
  return c <= 0xFFFF && (t.exact[c / 64] >> (c % 64) & 1) != 0;
}

// Length of the run of ASCII bytes at the start of `s` (read sixteen, then eight at a time).
// Words over bytes buy measure 1's product page 05: 2.9 M instructions a parse, 5.6 M byte by byte.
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
  if (length == 2) return t.decode[GbkPairIndex(lead, static_cast<unsigned char>(s[i + 1]))];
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
// put(c, p), where c is the character's Unicode value or 0 for a bad piece; `room` is the most
// that can be written.
template <typename Put>
void AppendGbkCharacters(std::string_view gbk, size_t room, std::string& out, Put put) {
  Writer writer(out);
  char* p = writer.Room(room);
  for (size_t i = 0; i < gbk.size();) {
    const size_t run = AsciiRun(gbk.data() + i, gbk.size() - i);
    std::memcpy(p, gbk.data() + i, run);
    p += run;
    i += run;
    if (i == gbk.size()) break;
    size_t length = 1;
    const char16_t c = ReadGbk(kGbkTables, gbk, i, length);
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
uint16_t GbkCode(char32_t c) {
  return c <= 0xFFFF ? kGbkTables.encode[c] : 0;
}

// Writes `utf8` converted to GBK at `out`, which has room for as many bytes as `utf8` (no
// character writes more bytes than it reads). Returns the end of the output; `exact` tells as
// AppendUtf8AsGbkExactly returns.
char* WriteUtf8AsGbk(std::string_view utf8, char* out, bool& exact) {
  bool reads_back = true;
  char* end = WriteUtf8Characters(utf8, out, exact, [&](char32_t c, char* p) {
    reads_back = reads_back && ReadsBack(kGbkTables, c);
    return PutGbkCode(GbkCode(c), p);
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
  AppendGbkCharacters(gbk, gbk.size(), out, [](char16_t c, char* p) {
    return PutGbkCode(c == 0 ? 0 : kGbkTables.encode[c], p);
  });
}

bool AppendUtf8AsGbkExactly(std::string_view utf8, std::string& out) {
  bool exact = true;
  Writer writer(out);
  writer.Wrote(WriteUtf8AsGbk(utf8, writer.Room(utf8.size()), exact));
  return exact;
}

bool Utf8ReadsBackExactly(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    i += AsciiRun(utf8.data() + i, utf8.size() - i);
    // Chinese text is a run of characters read one after another.
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) >= 0x80) {
      const Utf8Char c = DecodeUtf8(utf8.substr(i));
      if (!c.ok || !ReadsBack(kGbkTables, c.code)) return false;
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
char* WriteUtf8ThroughGbk(std::string_view utf8, char* out) {
  bool ignored = true;
  return WriteUtf8Characters(utf8, out, ignored, [](char32_t c, char* p) {
    if (ReadsBack(kGbkTables, c)) return PutUtf8(c, p);
    const char16_t back = GbkReadAs(kGbkTables, c);
    return back == 0 ? PutGbkCode(0, p) : PutUtf8(back, p);
  });
}

}  // namespace

void AppendUtf8ThroughGbk(std::string_view utf8, std::string& out) {
  Writer writer(out);
  // A character that GBK writes as another may take one byte more in UTF-8 (two become three).
  char* room = writer.Room(utf8.size() + utf8.size() / 2 + 1);
  writer.Wrote(WriteUtf8ThroughGbk(utf8, room));
}

void Utf8ThroughGbkInPlace(std::string& text) {
  if (!kGbkTables.through_grows) {
    text.resize(static_cast<size_t>(WriteUtf8ThroughGbk(text, text.data()) - text.data()));
    return;
  }
  std::string out;
  AppendUtf8ThroughGbk(text, out);
  text = std::move(out);
}

}  // namespace corvane
