#include "ui/pictures/picture_decoder.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QImageReader>

namespace corvane {
namespace {

struct Signature {
  const char* format;
  qsizetype at;
  QByteArrayView magic;
};

// The formats decoded, told by their first bytes: those product pictures come in. The other image
// plugins (TIFF, SVG, ICO and the like) have more ways to be led astray and never see a body.
const Signature kPictureSignatures[] = {
    {"jpeg", 0, QByteArrayView("\xff\xd8\xff", 3)},
    {"png", 0, QByteArrayView("\x89PNG\r\n\x1a\n", 8)},
    {"gif", 0, QByteArrayView("GIF8", 4)},
    {"webp", 8, QByteArrayView("WEBP", 4)},
};

// The format of kPictureSignatures that the first bytes announce; empty when they announce none.
QByteArray FormatFromSignature(const QByteArray& bytes) {
  const QByteArrayView view(bytes);
  for (const Signature& signature : kPictureSignatures) {
    if (view.size() >= signature.at + signature.magic.size() &&
        view.sliced(signature.at, signature.magic.size()) == signature.magic) {
      return signature.format;
    }
  }
  return {};
}

// What DecodePicture returns, read by `reader`.
QImage Decode(QImageReader& reader, QSize box, const PictureLimits& limits) {
  if (!reader.canRead()) return {};
  // The header's declared size, read before any pixel is decoded.
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.isEmpty()) return {};
  if (static_cast<qint64>(declared.width()) * declared.height() > limits.max_pixels) return {};

  const QSize bound = box.isEmpty() ? QSize(limits.max_side, limits.max_side) : box;
  if (declared.width() > bound.width() || declared.height() > bound.height()) {
    // Decoders that can (JPEG) decode straight at the smaller size; the others scale smoothly.
    reader.setScaledSize(declared.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  // The formats that the raster paint engine takes without another conversion.
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
}

}  // namespace

QImage DecodePicture(const QByteArray& bytes, QSize box, const PictureLimits& limits) {
  if (bytes.isEmpty()) return {};
  // Only the decoder that the first bytes name sees the body.
  const QByteArray format = FormatFromSignature(bytes);
  if (format.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  return Decode(reader, box, limits);
}

}  // namespace corvane
