// The sample site's binary files: product pictures and the update server's archives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "samplesite/picture_encoders.h"

namespace corvane {

// Picture `index` (0 .. kSamplePictureCount - 1, taken modulo that count): 80x80 pixels of flat
// tiles in a colour scheme and layout of its own.
TilePicture SampleTilePicture(int index);

// `size` deterministic bytes that start with the RAR signature (52 61 72 21 1A 07 01 00); the
// rest depends on `name`. Shorter sizes give a prefix of the signature.
std::string SampleArchive(std::string_view name, std::size_t size);

}  // namespace corvane
