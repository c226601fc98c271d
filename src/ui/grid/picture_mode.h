// The five ways a picture column shows its pictures, and how one picture is drawn in a cell.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

namespace corvane {

enum class PictureMode {
  kTopLeft,    // own size from the cell's top-left corner, cut at the right and bottom edges
  kStretched,  // scaled to fill the cell exactly
  kCentred,    // own size, centred on an axis where it is smaller, top/left and cut where larger
  kTiled,      // repeated until the cell is filled
  kFitted,     // largest size that fits with its proportions kept, centred on the free axis
};

// Where a picture of `picture` size lands for `cell` in every mode but kTiled (for kTiled: the
// first tile, at the cell's top-left). Parts outside `cell` are cut when drawn. An empty picture
// gives an empty rectangle.
QRect PictureTarget(QSize picture, const QRect& cell, PictureMode mode);

// Draws `picture` into `cell` as `mode` says, never outside `cell`. A null pixmap draws nothing.
void DrawPicture(QPainter& painter, const QRect& cell, const QPixmap& picture, PictureMode mode);

}  // namespace corvane
