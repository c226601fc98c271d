// Picture encoders for the sample site's product pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A picture made of flat 8x8 tiles: tiles[row * tiles_across + column] is one tile's colour.
struct TilePicture {
  int tiles_across = 0;
  int tiles_down = 0;
  std::vector<Rgb> tiles;
};

// A baseline JPEG (JFIF, three components, no chroma subsampling) of the picture. Returns the
// empty string when the picture is empty or its tile count does not match its size.
std::string EncodeTileJpeg(const TilePicture& picture);

// A PNG (8-bit RGB) of the same picture. Empty on the same failures.
std::string EncodeTilePng(const TilePicture& picture);

}  // namespace corvane
