// Baseline JPEG writer for flat-tile pictures: every 8x8 block is one colour, so each block is
// its DC coefficient followed by an end-of-block code.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "samplesite/picture_encoders.h"

namespace corvane {
namespace {

// For a table, the counts sum to the number of symbols, which are listed in code order.
// PutHuffmanTable writes both verbatim into the table segment, and BuildCodes derives the bit
// codes from them.
struct HuffmanCodeLengths {
  std::array<std::uint8_t, 16> counts;  // codes of length 1..16
  std::vector<std::uint8_t> symbols;
};

// The standard tables of the JPEG format (luminance and chrominance, DC and AC).
const HuffmanCodeLengths& LumaDc() {
  static const HuffmanCodeLengths lengths{{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
  return lengths;
}
const HuffmanCodeLengths& ChromaDc() {
  static const HuffmanCodeLengths lengths{{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
  return lengths;
}
const HuffmanCodeLengths& LumaAc() {
  static const HuffmanCodeLengths lengths{
      {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
      {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
       0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
       0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
       0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
       0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
       0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
       0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
       0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
       0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
       0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
       0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
  return lengths;
}
const HuffmanCodeLengths& ChromaAc() {
  static const HuffmanCodeLengths lengths{
      {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
      {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
       0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
       0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
       0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
       0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
       0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
       0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
       0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
       0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
       0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
       0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
  return lengths;
}

struct Code {
  std::uint16_t bits = 0;
  int length = 0;
};

// Canonical code assignment: codes of each length count up from the last code, shifted left.
std::array<Code, 256> BuildCodes(const HuffmanCodeLengths& lengths) {
  // Symbols absent from the table keep length 0, so looking one up makes Put write no bits at all.
  std::array<Code, 256> codes{};
  std::uint16_t code = 0;
  std::size_t next = 0;
  // Example with counts {0, 2, 1, ...}: length 1 assigns nothing and 0 shifts to 0. Length 2 gives
  // the first two symbols 00 and 01, leaving code 2, which shifts to 4. Length 3 then gives the
  // third symbol 100.
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < lengths.counts[length - 1]; ++i) {
      codes[lengths.symbols[next++]] = {code, length};
      ++code;
    }
    code = static_cast<std::uint16_t>(code << 1);
  }
  return codes;
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Writes the low `length` bits of `bits`, most significant first, and ignores any higher bits.
  // Each completed byte goes out at once through Emit.
  void Put(std::uint32_t bits, int length) {
    for (int i = length - 1; i >= 0; --i) {
      byte_ = static_cast<std::uint8_t>((byte_ << 1) | ((bits >> i) & 1u));
      if (++filled_ == 8) Emit();
    }
  }
  // Pads the last byte with one bits, as the format asks.
  void Flush() {
    while (filled_ != 0) Put(1, 1);
  }

 private:
  void Emit() {
    out_.push_back(static_cast<char>(byte_));
    // A decoder reads 0xFF as the start of a marker, so a data byte of 0xFF is followed by a zero
    // to show that it is data.
    if (byte_ == 0xff) out_.push_back('\0');  // byte stuffing inside entropy-coded data
    byte_ = 0;
    filled_ = 0;
  }
  std::string& out_;
  std::uint8_t byte_ = 0;
  int filled_ = 0;
};

// Segment lengths and dimensions are big-endian, high byte first.
void PutU16(std::string& out, int value) {
  out.push_back(static_cast<char>((value >> 8) & 0xff));
  out.push_back(static_cast<char>(value & 0xff));
}
void PutMarker(std::string& out, std::uint8_t marker) {
  out.push_back(static_cast<char>(0xff));
  out.push_back(static_cast<char>(marker));
}

// The high nibble of class_and_id is the table class (0 for DC, 1 for AC) and the low nibble is
// the table id, as in the ids array of EncodeTileJpeg.
void PutHuffmanTable(std::string& out, std::uint8_t class_and_id,
                     const HuffmanCodeLengths& lengths) {
  out.push_back(static_cast<char>(class_and_id));
  for (std::uint8_t count : lengths.counts) out.push_back(static_cast<char>(count));
  for (std::uint8_t symbol : lengths.symbols) out.push_back(static_cast<char>(symbol));
}

// Level-shifted component values of a colour; with a DC quantizer of 8 the quantized DC of a flat
// block equals its level-shifted value.
std::array<int, 3> LevelShiftedYCbCr(Rgb c) {
  // The full-range conversion used by JFIF. Clamping to 0..255 and subtracting 128 yields
  // -128..127. Example: white (255, 255, 255) gives Y 255 and Cb and Cr 128, so the result is
  // {127, 0, 0}.
  const double r = c.r, g = c.g, b = c.b;
  const double y = 0.299 * r + 0.587 * g + 0.114 * b;
  const double cb = -0.168736 * r - 0.331264 * g + 0.5 * b + 128.0;
  const double cr = 0.5 * r - 0.418688 * g - 0.081312 * b + 128.0;
  auto shift = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255) - 128; };
  return {shift(y), shift(cb), shift(cr)};
}

// The number of bits in the magnitude, with 0 for 0. For example, 5 and -5 both give 3, and 255
// gives 8. Differences of values in -128..127 lie within -255..255, so the result never exceeds 8.
int Category(int value) {
  int magnitude = value < 0 ? -value : value;
  int bits = 0;
  while (magnitude != 0) {
    ++bits;
    magnitude >>= 1;
  }
  return bits;
}

constexpr int kDcQuantizer = 8;
// Appears only in the quantization table: every AC coefficient of a flat block is zero, and none
// is ever coded.
constexpr int kAcQuantizer = 16;

}  // namespace

std::string EncodeTileJpeg(const TilePicture& picture) {
  // 8191 tiles times 8 pixels is 65528, which still fits the 16-bit dimension fields. The picture
  // must also hold exactly one colour per tile.
  const long tile_count = static_cast<long>(picture.tiles_across) * picture.tiles_down;
  if (picture.tiles_across <= 0 || picture.tiles_down <= 0 ||
      tile_count != static_cast<long>(picture.tiles.size()) || picture.tiles_across > 8191 ||
      picture.tiles_down > 8191) {
    return {};
  }
  std::string out;
  PutMarker(out, 0xd8);  // start of image

  PutMarker(out, 0xe0);  // JFIF header: version 1.1, no density unit, 1:1
  PutU16(out, 16);
  // The length 5 includes the terminating zero of the literal, which the JFIF identifier needs.
  out.append("JFIF", 5);
  out.append({1, 1, 0, 0, 1, 0, 1, 0, 0});

  PutMarker(out, 0xdb);  // two quantization tables, identical: DC 8, AC 16
  // The two length bytes plus, for each table, one precision-and-id byte and 64 values: 2 + 130 =
  // 132.
  PutU16(out, 2 + 2 * 65);
  for (int table = 0; table < 2; ++table) {
    out.push_back(static_cast<char>(table));
    out.push_back(static_cast<char>(kDcQuantizer));
    // Every AC entry is the same, so the zigzag order of the table does not matter.
    out.append(63, static_cast<char>(kAcQuantizer));
  }

  PutMarker(out, 0xc0);  // baseline frame, three components, no subsampling
  // The length, precision, height, width and component count make 8 bytes, and each component adds
  // 3.
  PutU16(out, 8 + 3 * 3);
  out.push_back(8);
  // Height comes before width, in pixels: eight per tile.
  PutU16(out, picture.tiles_down * 8);
  PutU16(out, picture.tiles_across * 8);
  out.push_back(3);
  for (int component = 1; component <= 3; ++component) {
    out.push_back(static_cast<char>(component));
    // 0x11 means one block across and one down per component. The next byte selects quantization
    // table 0 for luma and 1 for chroma.
    out.push_back(0x11);
    out.push_back(static_cast<char>(component == 1 ? 0 : 1));
  }

  PutMarker(out, 0xc4);
  // The ids must stay in step with this order. Each table takes 1 id byte, 16 counts and its
  // symbols; a 12-symbol table takes 29 bytes.
  const HuffmanCodeLengths* tables[] = {&LumaDc(), &LumaAc(), &ChromaDc(), &ChromaAc()};
  const std::uint8_t ids[] = {0x00, 0x10, 0x01, 0x11};
  int length = 2;
  for (const HuffmanCodeLengths* lengths : tables)
    length += 17 + static_cast<int>(lengths->symbols.size());
  PutU16(out, length);
  for (int i = 0; i < 4; ++i) PutHuffmanTable(out, ids[i], *tables[i]);

  PutMarker(out, 0xda);  // start of scan: all three components, full spectrum
  PutU16(out, 6 + 2 * 3);
  out.push_back(3);
  // Each component id is paired with DC and AC table ids: 0x00 for luma and 0x11 for the chroma
  // tables.
  out.append({1, 0x00, 2, 0x11, 3, 0x11});
  // Spectral selection 0 to 63 and no successive approximation, as baseline requires.
  out.append({0, 63, 0});

  // Built on the first call and shared by every later call.
  static const std::array<Code, 256> luma_dc = BuildCodes(LumaDc());
  static const std::array<Code, 256> luma_ac = BuildCodes(LumaAc());
  static const std::array<Code, 256> chroma_dc = BuildCodes(ChromaDc());
  static const std::array<Code, 256> chroma_ac = BuildCodes(ChromaAc());
  BitWriter bits(out);
  // Each DC value is coded as the difference from the same component's previous block. With no
  // restart markers, the predictors carry across the whole scan, starting from zero.
  std::array<int, 3> previous{0, 0, 0};
  // Without subsampling, each tile is one interleaved unit: a Y block, then a Cb block, then a Cr
  // block, in row order of the tiles.
  for (const Rgb& tile : picture.tiles) {
    const std::array<int, 3> dc = LevelShiftedYCbCr(tile);
    for (int c = 0; c < 3; ++c) {
      const auto& dc_codes = c == 0 ? luma_dc : chroma_dc;
      const auto& ac_codes = c == 0 ? luma_ac : chroma_ac;
      const int diff = dc[c] - previous[c];
      previous[c] = dc[c];
      const int category = Category(diff);
      bits.Put(dc_codes[category].bits, dc_codes[category].length);
      if (category > 0) {
        // A negative difference is written as its low bits minus one. For -5, category 3 gives -5
        // + 8 - 1 = 2, so the bits are 010; +5 is written as 101.
        const int value = diff >= 0 ? diff : diff + (1 << category) - 1;
        bits.Put(static_cast<std::uint32_t>(value), category);
      }
      // Symbol 0x00 ends the block, declaring all 63 AC coefficients zero.
      bits.Put(ac_codes[0x00].bits, ac_codes[0x00].length);  // end of block
    }
  }
  // The padding brings the data to a byte boundary so the end marker begins on a byte of its own.
  bits.Flush();
  PutMarker(out, 0xd9);  // end of image
  return out;
}

}  // namespace corvane
