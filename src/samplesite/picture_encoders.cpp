// The tile pictures written by libjpeg(-turbo) and libpng.
#include "samplesite/picture_encoders.h"

// clang-format off: jpeglib.h needs the standard definitions (size_t, FILE) before it
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <optional>

namespace corvane {
namespace {

constexpr int kTileSize = 8;
constexpr int kMaxTiles = 4096;  // per side
constexpr int kJpegQuality = 95;

// The picture as 8-bit RGB rows, top to bottom; nullopt when it is empty or its tile count does
// not match its size.
std::optional<std::vector<unsigned char>> PixelRows(const TilePicture& picture) {
  const long tile_count = static_cast<long>(picture.tiles_across) * picture.tiles_down;
  if (picture.tiles_across <= 0 || picture.tiles_down <= 0 || picture.tiles_across > kMaxTiles ||
      picture.tiles_down > kMaxTiles || tile_count != static_cast<long>(picture.tiles.size())) {
    return std::nullopt;
  }
  const int width = picture.tiles_across * kTileSize;
  const int height = picture.tiles_down * kTileSize;
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& c = picture.tiles[static_cast<std::size_t>(y / kTileSize * picture.tiles_across +
                                                            x / kTileSize)];
      pixels.insert(pixels.end(), {c.r, c.g, c.b});
    }
  }
  return pixels;
}

// libjpeg reports errors by calling error_exit, which must not return; it jumps back to the
// encoder instead of ending the process.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Compresses `pixels` into a buffer that libjpeg allocates (freed by the caller with free()).
// Holds no C++ objects, so the jump on an error skips no destructor. False on an error.
bool CompressJpeg(const unsigned char* pixels, int width, int height, unsigned char** out,
                  unsigned long* out_size) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnJpegError;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, out_size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  // Full colour resolution: no chroma subsampling, so every tile keeps its own colour.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::string EncodeTileJpeg(const TilePicture& picture) {
  const auto pixels = PixelRows(picture);
  if (!pixels) return {};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = CompressJpeg(pixels->data(), picture.tiles_across * kTileSize,
                               picture.tiles_down * kTileSize, &buffer, &size);
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
  if (!ok || buffer == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

std::string EncodeTilePng(const TilePicture& picture) {
  const auto pixels = PixelRows(picture);
  if (!pixels) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.tiles_across * kTileSize);
  image.height = static_cast<png_uint_32>(picture.tiles_down * kTileSize);
  image.format = PNG_FORMAT_RGB;
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels->data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels->data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace corvane
