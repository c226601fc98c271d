// Decoding a picture body safely: the size the picture declares is checked before any pixel is
// decoded, so a small file that declares a huge picture is refused without taking the memory.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>

namespace corvane {

struct PictureLimits {
  qint64 max_pixels = 4096LL * 4096;  // a declared size above this is refused
  int max_side = 1024;                // own-size pictures larger than this are reduced to it
};

// The picture in `bytes` (JPEG, PNG, GIF or WebP, told by its first bytes; no other format is
// handed to an image plugin), reduced with its proportions kept to fit `box` when the box is not
// empty (never enlarged), else to fit max_side squared; in a format that turns into a pixmap
// cheaply. A null image when the bytes are no picture of those formats, the declared size is
// unknown or over the limit, or decoding fails.
QImage DecodePicture(const QByteArray& bytes, QSize box, const PictureLimits& limits);

}  // namespace corvane
