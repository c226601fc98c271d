// The pictures decode back to their tiles, read by the same libraries a picture viewer uses.
#include <gtest/gtest.h>

// clang-format off: jpeglib.h needs the standard definitions (size_t, FILE) before it
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include "samplesite/picture_encoders.h"
#include "samplesite/sample_files.h"
#include "samplesite/sample_products.h"

namespace corvane {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom, three bytes a pixel
  Rgb At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Decodes a JPEG as RGB into `out`; false when libjpeg cannot read it. No object with a
// destructor lives in this frame, so the jump on an error skips none.
bool DecodeJpeg(const std::string& jpeg, Pixels& out) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnJpegError;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) *
                                        static_cast<std::size_t>(out.width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Decodes a PNG as RGB into `out`; false when libpng cannot read it.
bool DecodePng(const std::string& png, Pixels& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// Within `tolerance` in every channel.
bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Every pixel of every 8x8 tile has the tile's colour, give or take `tolerance`.
void ExpectTiles(const Pixels& pixels, const TilePicture& picture, int tolerance) {
  ASSERT_EQ(pixels.width, picture.tiles_across * 8);
  ASSERT_EQ(pixels.height, picture.tiles_down * 8);
  int wrong = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const Rgb want =
          picture.tiles[static_cast<std::size_t>(y / 8 * picture.tiles_across + x / 8)];
      if (!Near(pixels.At(x, y), want, tolerance)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::vector<TilePicture> PicturesToTry() {
  std::vector<TilePicture> pictures = {
      {3, 2, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 150, 40}}},
      {1, 1, {{12, 34, 56}}}};
  for (int i = 0; i < kSamplePictureCount; ++i) pictures.push_back(SampleTilePicture(i));
  return pictures;
}

TEST(TileJpeg, DecodesBackToItsTileColours) {
  for (const TilePicture& picture : PicturesToTry()) {
    Pixels pixels;
    ASSERT_TRUE(DecodeJpeg(EncodeTileJpeg(picture), pixels));
    ExpectTiles(pixels, picture, 3);  // lossy, but a flat 8x8 block keeps its colour
  }
}

TEST(TilePng, DecodesBackToExactlyItsTiles) {
  for (const TilePicture& picture : PicturesToTry()) {
    const std::string png = EncodeTilePng(picture);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Pixels pixels;
    ASSERT_TRUE(DecodePng(png, pixels));
    ExpectTiles(pixels, picture, 0);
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
