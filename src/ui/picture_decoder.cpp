#include "ui/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>

namespace corvane {

QImage DecodePicture(const QByteArray& bytes, QSize box, const PictureLimits& limits) {
  if (bytes.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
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

}  // namespace corvane
