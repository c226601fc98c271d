// The GBK code tables. They are made when the program is built, from the build machine's
// converter (tools/make_gbk_tables.cpp writes them as a source file), so the conversions are the
// converter's own, byte for byte, and no run pays for making them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane {

inline constexpr unsigned kGbkFirstLead = 0x81;
inline constexpr unsigned kGbkLastLead = 0xFE;
inline constexpr unsigned kGbkFirstTrail = 0x40;
inline constexpr unsigned kGbkLastTrail = 0xFE;
inline constexpr unsigned kGbkTrails = kGbkLastTrail - kGbkFirstTrail + 1;
inline constexpr std::size_t kGbkPairs = (kGbkLastLead - kGbkFirstLead + 1) * kGbkTrails;

// The place of the pair (lead, trail) in GbkTableData::decode.
constexpr std::size_t GbkPairIndex(unsigned char lead, unsigned char trail) {
  return (lead - kGbkFirstLead) * kGbkTrails + (trail - kGbkFirstTrail);
}

struct GbkTableData {
  std::array<char16_t, kGbkPairs> decode;     // what a lead and trail byte read as; 0: unassigned
  std::array<char16_t, 0x80> single;          // bytes 0x80..0xFF read alone; 0: none
  std::array<std::uint16_t, 0x10000> encode;  // 0: GBK lacks it; < 0x100 one byte; else two
  // One bit a character below U+10000: set where GBK writes it as a code that reads back as it.
  // 8 KiB, so that telling whether a page reads back exactly stays in the fastest cache.
  std::array<std::uint64_t, 0x10000 / 64> exact;
  // Whether a character of two UTF-8 bytes reads after a trip through GBK as one of three, so
  // that the trip may not be made in the text's own room.
  bool through_grows;
};

// The tables, constant from the start of the program.
extern const GbkTableData kGbkTables;

// The character that the code GBK writes `c` as reads as; 0 when GBK lacks `c`.
inline char16_t GbkReadAs(const GbkTableData& t, char32_t c) {
  const std::uint16_t code = c <= 0xFFFF ? t.encode[c] : 0;
  if (code >= 0x100) {
    return t.decode[GbkPairIndex(static_cast<unsigned char>(code >> 8),
                                 static_cast<unsigned char>(code & 0xFF))];
  }
  return code != 0 ? t.single[code - 0x80] : 0;
}

}  // namespace corvane
