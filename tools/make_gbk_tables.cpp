// Writes the GBK code tables (text/gbk_table_data.h) as a C++ source file, made from the system's
// converter: `make_gbk_tables OUTPUT`. Run by the build; exits 1 with a message when the converter
// lacks GBK or answers in a way the tables cannot hold.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_bytes.h"
#include "text/gbk_table_data.h"

namespace corvane {
namespace {

// Converts `in` with `cd`, one piece of `piece` bytes at a time, each followed by a line feed in
// the input, and calls on_piece(k, output) with the output of the k-th piece (empty for a piece
// the converter refuses). Returns the number of pieces, or 0 when the converter failed.
template <typename OnPiece>
size_t ConvertPieces(iconv_t cd, const std::string& in, size_t piece,
                     std::string_view line_feed_out, OnPiece on_piece) {
  // No piece and its line feed write more than twice their bytes.
  std::string out(in.size() * 2 + 64, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  // The converter is opened to skip what it refuses; where it still stops, the refused piece is
  // skipped here.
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

bool BuildDecode(iconv_t cd, GbkTableData& t) {
  std::string in;
  std::vector<size_t> index;
  for (unsigned lead = kGbkFirstLead; lead <= kGbkLastLead; ++lead) {
    for (unsigned trail = kGbkFirstTrail; trail <= kGbkLastTrail; ++trail) {
      if (!IsGbkTrail(static_cast<unsigned char>(trail))) continue;
      in += static_cast<char>(lead);
      in += static_cast<char>(trail);
      in += '\n';
      index.push_back(
          GbkPairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
    }
  }
  // A byte of the upper half followed by one that is no second byte: most are bad pieces, a few
  // are characters of their own.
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
      t.decode[index[k]] = unit;
    }
  });
  const size_t singles = ConvertPieces(cd, alone, 1, kFeed16, [&](size_t k, std::string_view out) {
    if (k >= t.single.size() || (!out.empty() && out.size() != 2)) {
      ok = false;
    } else if (out.size() == 2) {
      std::memcpy(&t.single[k], out.data(), 2);
    }
  });
  return ok && singles == t.single.size() && pairs == index.size();
}

bool BuildEncode(iconv_t cd, GbkTableData& t) {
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
    } else if (code.size() == 2 && IsGbkLead(static_cast<unsigned char>(code[0])) &&
               IsGbkTrail(static_cast<unsigned char>(code[1]))) {
      t.encode[points[k]] = static_cast<uint16_t>(static_cast<unsigned char>(code[0]) << 8 |
                                                  static_cast<unsigned char>(code[1]));
    } else if (code.size() == 1 && static_cast<unsigned char>(code[0]) >= 0x80) {
      t.encode[points[k]] = static_cast<unsigned char>(code[0]);
    } else if (!code.empty()) {
      ok = false;
    }
  });
  return ok && pieces == points.size();
}

void BuildExact(GbkTableData& t) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (c < 0x80 || GbkReadAs(t, c) == c) t.exact[c / 64] |= uint64_t{1} << (c % 64);
  }
  t.through_grows = false;
  for (char32_t c = 0x80; c < 0x800; ++c) {
    const bool reads_back = (t.exact[c / 64] >> (c % 64) & 1) != 0;
    if (!reads_back && GbkReadAs(t, c) >= 0x800) t.through_grows = true;
  }
}

struct ConverterCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, ConverterCloser>;

Converter Open(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  return Converter(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

template <typename Array>
void WriteArray(std::ostream& out, const Array& values) {
  out << "    {{";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % 12 == 0) out << "\n        ";
    out << "0x" << std::hex << static_cast<unsigned long long>(values[i]) << std::dec << ",";
  }
  out << "\n    }},\n";
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  using namespace corvane;
  if (argc != 2) {
    std::cerr << "usage: make_gbk_tables OUTPUT\n";
    return 1;
  }
  const Converter to_utf16 = Open("UTF-16LE//IGNORE", "GBK");
  const Converter to_gbk = Open("GBK//IGNORE", "UTF-16LE");
  if (!to_utf16 || !to_gbk) {
    std::cerr << "make_gbk_tables: the system's converter knows no GBK\n";
    return 1;
  }
  auto tables = std::make_unique<GbkTableData>();
  if (!BuildDecode(static_cast<iconv_t>(to_utf16.get()), *tables) ||
      !BuildEncode(static_cast<iconv_t>(to_gbk.get()), *tables)) {
    std::cerr << "make_gbk_tables: the converter's GBK answers do not fit the tables\n";
    return 1;
  }
  BuildExact(*tables);

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << "// Made by tools/make_gbk_tables.cpp from the system's converter; do not edit.\n"
         "#include \"text/gbk_table_data.h\"\n\n"
         "namespace corvane {\n\n"
         "const GbkTableData kGbkTables = {\n";
  WriteArray(out, tables->decode);
  WriteArray(out, tables->single);
  WriteArray(out, tables->encode);
  WriteArray(out, tables->exact);
  out << "    " << (tables->through_grows ? "true" : "false")
      << ",\n};\n\n}  // namespace corvane\n";
  out.close();
  if (!out) {
    std::cerr << "make_gbk_tables: cannot write " << argv[1] << "\n";
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
