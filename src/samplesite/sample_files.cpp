/*
 * Builds deterministic binary content: a tiled picture chosen by index, and archive bytes of a
 * given size seeded by a name. One wrapped index picks both the main colour and one of four
 * layouts, so indexes four apart share a layout but not a colour. The archive starts with a fixed
 * signature and fills the rest from a generator seeded by a hash of the name, so equal names and
 * sizes give equal bytes.
 */
#include "samplesite/sample_files.h"

#include <array>

#include "samplesite/sample_products.h"

namespace corvane {

TilePicture SampleTilePicture(int index) {
  static constexpr std::array<Rgb, kSamplePictureCount> kMain = {{{230, 60, 50},
                                                                  {250, 150, 40},
                                                                  {60, 160, 80},
                                                                  {40, 110, 220},
                                                                  {150, 70, 200},
                                                                  {240, 200, 60},
                                                                  {30, 30, 30},
                                                                  {0, 170, 170}}};
  // Negative indexes wrap too: -1 gives 7.
  const int i = ((index % kSamplePictureCount) + kSamplePictureCount) % kSamplePictureCount;
  const Rgb main = kMain[static_cast<std::size_t>(i)];
  // Each channel keeps a quarter of its distance from white, e.g. 55 becomes 255 - 200 / 4 = 205.
  const Rgb light{static_cast<std::uint8_t>(255 - (255 - main.r) / 4),
                  static_cast<std::uint8_t>(255 - (255 - main.g) / 4),
                  static_cast<std::uint8_t>(255 - (255 - main.b) / 4)};
  TilePicture picture{10, 10, {}};
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      bool on = false;
      switch (i % 4) {
        case 0:
          on = (x + y) % 2 == 0;
          break;  // chequers
        case 1:
          on = y % 3 == 0;
          break;  // stripes
        case 2:
          on = x == 0 || y == 0 || x == 9 || y == 9;
          break;  // frame
        default:
          on = x >= 3 && x <= 6 && y >= 3 && y <= 6;
          break;  // centre block
      }
      // Tiles go in row by row, ten per row, 100 in all.
      picture.tiles.push_back(on ? main : light);
    }
  }
  return picture;
}

std::string SampleArchive(std::string_view name, std::size_t size) {
  static constexpr char kSignature[] = {0x52, 0x61, 0x72, 0x21, 0x1a, 0x07, 0x01, 0x00};
  std::string bytes(kSignature, std::min(size, sizeof kSignature));
  bytes.reserve(size);
  std::uint64_t state = SampleHash(name, 0x5241);
  while (bytes.size() < size) {
    // xorshift64: cheap, deterministic filler that does not compress.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    for (int k = 0; k < 8 && bytes.size() < size; ++k) {
      // Bytes are taken low byte first, and the last round may use only part of the state.
      bytes.push_back(static_cast<char>(state >> (8 * k)));
    }
  }
  return bytes;
}

}  // namespace corvane
