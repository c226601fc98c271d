#include "ui/grid/picture_mode.h"

#include <QPainter>

namespace corvane {
namespace {

// Offset that centres `inner` within `outer` where it fits, 0 (the leading edge) where it does not.
int CentreOrLead(int outer, int inner) {
  return inner < outer ? (outer - inner) / 2 : 0;
}

}  // namespace

QRect PictureTarget(QSize picture, const QRect& cell, PictureMode mode) {
  if (picture.isEmpty() || cell.isEmpty()) return {};
  switch (mode) {
    case PictureMode::kStretched:
      return cell;
    case PictureMode::kCentred:
      return QRect(cell.left() + CentreOrLead(cell.width(), picture.width()),
                   cell.top() + CentreOrLead(cell.height(), picture.height()), picture.width(),
                   picture.height());
    case PictureMode::kFitted: {
      const QSize fitted = picture.scaled(cell.size(), Qt::KeepAspectRatio);
      return QRect(cell.left() + (cell.width() - fitted.width()) / 2,
                   cell.top() + (cell.height() - fitted.height()) / 2, fitted.width(),
                   fitted.height());
    }
    case PictureMode::kTopLeft:
    case PictureMode::kTiled:
      break;
  }
  return QRect(cell.topLeft(), picture);
}

void DrawPicture(QPainter& painter, const QRect& cell, const QPixmap& picture, PictureMode mode) {
  if (picture.isNull() || cell.isEmpty()) return;
  painter.save();
  painter.setClipRect(cell, Qt::IntersectClip);
  if (mode == PictureMode::kTiled) {
    painter.drawTiledPixmap(cell, picture);
  } else {
    const QRect target = PictureTarget(picture.size(), cell, mode);
    if (target.size() == picture.size()) {
      painter.drawPixmap(target.topLeft(), picture);
    } else {
      // The loader hands over pictures already reduced near the cell size, so this smooth
      // scaling touches only about a cell's worth of pixels.
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawPixmap(target, picture);
    }
  }
  painter.restore();
}

}  // namespace corvane
