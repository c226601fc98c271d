/*
 * Checks two things for each picture mode. The first test checks that PictureTarget places a
 * picture inside a cell at the rectangle worked out by hand. The second checks that DrawPicture
 * never paints outside the cell. It paints a solid red pixmap onto a white canvas, then counts the
 * red pixels and finds where they fall.
 */
#include "ui/grid/picture_mode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace corvane {
namespace {

struct TargetCase {
  const char* name;
  QSize picture;
  PictureMode mode;
  QRect expected;  // within the cell (10, 20, 80 x 40)
};

TEST(PictureTargetTest, PlacesThePictureAsEachModeSays) {
  const QRect cell(10, 20, 80, 40);
  // Worked cases, all in the 80 x 40 cell at (10, 20). Centred 20 x 10 gives x = 10 + (80 - 20) /
  // 2 = 40 and y = 20 + (40 - 10) / 2 = 35. Fitted 160 x 40 is scaled by 80 / 160 to 80 x 20, then
  // centred at y = 20 + (40 - 20) / 2 = 30.
  const TargetCase cases[] = {
      {"top-left, larger: own size, cut later",
       {100, 60},
       PictureMode::kTopLeft,
       {10, 20, 100, 60}},
      {"top-left, smaller", {20, 10}, PictureMode::kTopLeft, {10, 20, 20, 10}},
      {"stretched fills the cell", {20, 10}, PictureMode::kStretched, cell},
      {"centred on both axes", {20, 10}, PictureMode::kCentred, {40, 35, 20, 10}},
      {"centred vertically, leading and cut horizontally",
       {100, 10},
       PictureMode::kCentred,
       {10, 35, 100, 10}},
      {"fitted wide picture fills the width", {160, 40}, PictureMode::kFitted, {10, 30, 80, 20}},
      {"fitted tall picture fills the height", {10, 20}, PictureMode::kFitted, {40, 20, 20, 40}},
      {"fitted small picture grows", {8, 4}, PictureMode::kFitted, {10, 20, 80, 40}},
      {"tiled starts at the corner", {7, 7}, PictureMode::kTiled, {10, 20, 7, 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureTarget(c.picture, cell, c.mode), c.expected) << c.name;
  }
  // An empty picture size gives an empty target, whatever the cell.
  EXPECT_TRUE(PictureTarget({}, cell, PictureMode::kFitted).isEmpty());
}

TEST(DrawPictureTest, NeverDrawsOutsideTheCellAndTilesFillIt) {
  QPixmap red(30, 30);
  red.fill(Qt::red);
  for (const PictureMode mode :
       {PictureMode::kTopLeft, PictureMode::kStretched, PictureMode::kCentred, PictureMode::kTiled,
        PictureMode::kFitted}) {
    QImage canvas(60, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter painter(&canvas);
      // The 30 x 30 pixmap is larger than the 20 x 12 cell, so every mode must cut or scale it to
      // stay inside the cell.
      DrawPicture(painter, QRect(10, 10, 20, 12), red, mode);
    }
    int red_pixels = 0;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.pixelColor(x, y) == QColor(Qt::red)) {
          ++red_pixels;
          EXPECT_TRUE(QRect(10, 10, 20, 12).contains(x, y)) << static_cast<int>(mode);
        }
      }
    }
    // Each mode but fitted covers all 20 x 12 = 240 cell pixels. Fitted keeps the square shape,
    // scaled down to 12 x 12 = 144 pixels.
    if (mode != PictureMode::kFitted) {
      EXPECT_EQ(red_pixels, 20 * 12) << static_cast<int>(mode);
    } else {
      EXPECT_EQ(red_pixels, 12 * 12);
    }
  }
}

}  // namespace
}  // namespace corvane
