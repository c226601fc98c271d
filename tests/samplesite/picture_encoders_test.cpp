// The pictures decode back to their tiles: a small DC-only JPEG reader and a PNG chunk reader
// check what a picture viewer would see.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "samplesite/picture_encoders.h"
#include "samplesite/sample_files.h"
#include "samplesite/sample_products.h"

namespace corvane {
namespace {

unsigned Byte(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s.at(i));
}
unsigned U16(const std::string& s, std::size_t i) {
  return Byte(s, i) << 8 | Byte(s, i + 1);
}
std::uint32_t U32(const std::string& s, std::size_t i) {
  return U16(s, i) << 16 | U16(s, i + 2);
}

// Reads a baseline JPEG whose blocks hold only a DC coefficient; returns one colour per block,
// or nullopt when the stream breaks that form.
std::optional<std::vector<Rgb>> ReadDcOnlyJpeg(const std::string& jpeg, int& width, int& height) {
  if (U16(jpeg, 0) != 0xffd8) return std::nullopt;
  using Table = std::map<std::pair<int, unsigned>, int>;  // (length, code) -> symbol
  std::map<int, Table> tables;                            // class * 16 + id
  std::size_t at = 2;
  std::string scan;
  while (at + 4 <= jpeg.size()) {
    const unsigned marker = U16(jpeg, at);
    const unsigned length = U16(jpeg, at + 2);
    const std::size_t body = at + 4;
    if (marker == 0xffdb && Byte(jpeg, body + 1) != 8) return std::nullopt;  // DC quantizer
    if (marker == 0xffc0) {
      height = static_cast<int>(U16(jpeg, body + 1));
      width = static_cast<int>(U16(jpeg, body + 3));
    }
    if (marker == 0xffc4) {
      for (std::size_t t = body; t < at + 2 + length;) {
        Table& table = tables[static_cast<int>(Byte(jpeg, t))];
        std::size_t symbol = t + 17;
        unsigned code = 0;
        for (int len = 1; len <= 16; ++len, code <<= 1) {
          for (unsigned n = 0; n < Byte(jpeg, t + static_cast<std::size_t>(len)); ++n) {
            table[{len, code++}] = static_cast<int>(Byte(jpeg, symbol++));
          }
        }
        t = symbol;
      }
    }
    if (marker == 0xffda) {
      for (std::size_t i = at + 2 + length; i + 1 < jpeg.size(); ++i) {
        if (Byte(jpeg, i) == 0xff && Byte(jpeg, i + 1) == 0xd9) break;
        scan.push_back(jpeg[i]);
        if (Byte(jpeg, i) == 0xff) ++i;  // skip the stuffed zero
      }
      break;
    }
    at += 2 + length;
  }
  std::size_t bit = 0;
  auto read_bit = [&]() -> int {
    if (bit / 8 >= scan.size()) return -1;
    const int b = (Byte(scan, bit / 8) >> (7 - bit % 8)) & 1;
    ++bit;
    return b;
  };
  auto read_symbol = [&](const Table& table) -> int {
    unsigned code = 0;
    for (int len = 1; len <= 16; ++len) {
      const int b = read_bit();
      if (b < 0) return -1;
      code = code << 1 | static_cast<unsigned>(b);
      if (auto it = table.find({len, code}); it != table.end()) return it->second;
    }
    return -1;
  };
  std::vector<Rgb> tiles;
  int dc[3] = {0, 0, 0};
  for (int block = 0; block < (width / 8) * (height / 8); ++block) {
    double ycc[3];
    for (int c = 0; c < 3; ++c) {
      const int category = read_symbol(tables[c == 0 ? 0x00 : 0x01]);
      if (category < 0) return std::nullopt;
      int diff = 0;
      for (int k = 0; k < category; ++k) diff = diff << 1 | read_bit();
      if (category > 0 && diff < (1 << (category - 1))) diff -= (1 << category) - 1;
      dc[c] += diff;
      if (read_symbol(tables[c == 0 ? 0x10 : 0x11]) != 0x00) return std::nullopt;  // end of block
      ycc[c] = dc[c] + 128.0;
    }
    auto clamp = [](double v) {
      return static_cast<std::uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
    };
    tiles.push_back({clamp(ycc[0] + 1.402 * (ycc[2] - 128)),
                     clamp(ycc[0] - 0.344136 * (ycc[1] - 128) - 0.714136 * (ycc[2] - 128)),
                     clamp(ycc[0] + 1.772 * (ycc[1] - 128))});
  }
  return tiles;
}

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

TEST(TileJpeg, DecodesBackToItsTileColours) {
  TilePicture picture{
      3, 2, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 150, 40}}};
  for (int i = 0; i < kSamplePictureCount; ++i) {
    for (const TilePicture& p : {picture, SampleTilePicture(i)}) {
      const std::string jpeg = EncodeTileJpeg(p);
      int width = 0, height = 0;
      const auto tiles = ReadDcOnlyJpeg(jpeg, width, height);
      ASSERT_TRUE(tiles.has_value());
      EXPECT_EQ(width, p.tiles_across * 8);
      EXPECT_EQ(height, p.tiles_down * 8);
      ASSERT_EQ(tiles->size(), p.tiles.size());
      for (std::size_t t = 0; t < p.tiles.size(); ++t)
        EXPECT_TRUE(Near((*tiles)[t], p.tiles[t])) << t;
      EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xff\xd9");
    }
  }
}

TEST(TilePng, ChunksCheckOutAndPixelsAreTheTiles) {
  const TilePicture picture = SampleTilePicture(2);
  const std::string png = EncodeTilePng(picture);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::string idat;
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = U32(png, at);
    const std::string type = png.substr(at + 4, 4);
    types.push_back(type);
    const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    EXPECT_EQ(crc32(0L, bytes, length + 4), U32(png, at + 8 + length)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(U32(png, at + 8), 80u);
      EXPECT_EQ(U32(png, at + 12), 80u);
      EXPECT_EQ(png.substr(at + 16, 5), std::string("\x08\x02\x00\x00\x00", 5));
    }
    if (type == "IDAT") idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  std::string rows(80 * (1 + 80 * 3), '\0');
  uLongf size = rows.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                       reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
            Z_OK);
  ASSERT_EQ(size, rows.size());
  for (int y = 0; y < 80; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * (1 + 240);
    ASSERT_EQ(rows[row], '\0');
    for (int x = 0; x < 80; ++x) {
      const Rgb& want = picture.tiles[static_cast<std::size_t>(y / 8 * 10 + x / 8)];
      const std::size_t px = row + 1 + static_cast<std::size_t>(x) * 3;
      ASSERT_EQ((Rgb{static_cast<std::uint8_t>(rows[px]), static_cast<std::uint8_t>(rows[px + 1]),
                     static_cast<std::uint8_t>(rows[px + 2])}),
                want);
    }
  }
}

TEST(TilePictures, MalformedPicturesGiveNothing) {
  const std::vector<TilePicture> bad = {
      {0, 0, {}}, {2, 2, {{1, 2, 3}}}, {-1, 1, {{1, 2, 3}}}, {1, 1, {}}};
  for (const TilePicture& p : bad) {
    EXPECT_EQ(EncodeTileJpeg(p), "");
    EXPECT_EQ(EncodeTilePng(p), "");
  }
}

TEST(SamplePictures, DifferFromEachOther) {
  for (int i = 0; i < kSamplePictureCount; ++i) {
    for (int j = i + 1; j < kSamplePictureCount; ++j) {
      EXPECT_NE(EncodeTileJpeg(SampleTilePicture(i)), EncodeTileJpeg(SampleTilePicture(j)));
    }
  }
}

TEST(SampleArchives, StartWithTheRarSignatureAndAreDeterministic) {
  const std::string a = SampleArchive("Corvane.rar", 300 * 1024);
  EXPECT_EQ(a.size(), 300u * 1024);
  EXPECT_EQ(a.substr(0, 8), std::string("Rar!\x1a\x07\x01\x00", 8));
  EXPECT_EQ(a, SampleArchive("Corvane.rar", 300 * 1024));
  EXPECT_NE(a.substr(8, 4096), SampleArchive("corvq.rar", 300 * 1024).substr(8, 4096));
  EXPECT_EQ(SampleArchive("x", 3), "Rar");
}

}  // namespace
}  // namespace corvane
