// PNG writer for flat-tile pictures: 8-bit RGB rows, filter type 0, zlib stream from compress().
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "samplesite/picture_encoders.h"

namespace corvane {
namespace {

// Writes the value most significant byte first, the order PNG uses for lengths, sizes and
// checksums.
void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // Keeping the offset where the type starts lets the CRC run over the bytes just appended without
  // copying them.
  const std::size_t start = out.size();
  out.append(type);
  out.append(data);
  // The checksum covers the chunk type and data, not the length.
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  PutU32(out, static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::string EncodeTilePng(const TilePicture& picture) {
  const long tile_count = static_cast<long>(picture.tiles_across) * picture.tiles_down;
  // At most 4096 tiles a side keeps width and height at most 32768 pixels; the tile count is
  // multiplied as long before it is compared.
  if (picture.tiles_across <= 0 || picture.tiles_down <= 0 || picture.tiles_across > 4096 ||
      picture.tiles_down > 4096 || tile_count != static_cast<long>(picture.tiles.size())) {
    return {};
  }
  const int width = picture.tiles_across * 8;
  const int height = picture.tiles_down * 8;

  std::string rows;
  // Each row is one filter byte plus three bytes per pixel; for example, 2 tiles across gives
  // width 16 and rows of 49 bytes.
  rows.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    rows.push_back('\0');  // filter type: none
    for (int x = 0; x < width; ++x) {
      // Integer division maps pixel (x, y) to its tile, and y / 8 * tiles_across picks the tile
      // row.
      const Rgb& c = picture.tiles[static_cast<std::size_t>(y / 8 * picture.tiles_across + x / 8)];
      rows.push_back(static_cast<char>(c.r));
      rows.push_back(static_cast<char>(c.g));
      rows.push_back(static_cast<char>(c.b));
    }
  }
  // compressBound gives the most space compress can need, and compress rewrites packed_size to the
  // bytes it wrote, which the resize below keeps.
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packed_size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
               reinterpret_cast<const Bytef*>(rows.data()),
               static_cast<uLong>(rows.size())) != Z_OK) {
    return {};
  }
  packed.resize(packed_size);

  std::string header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.append({8, 2, 0, 0, 0});  // bit depth 8, colour type RGB, deflate, filter 0, no interlace

  std::string out("\x89PNG\r\n\x1a\n", 8);
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace corvane
