// Shared helpers of the result grid tests: records, clicks on cells and pixel checks.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTest>
#include <vector>

#include "results/product_record.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/grid_columns.h"
#include "ui/grid/record_model.h"
#include "ui/grid/result_grid.h"

namespace corvane::testing {

// Record k: every text field names its column and k; the picture address is `picture`.
inline ProductRecord MakeRecord(int k, const QString& picture = {}) {
  ProductRecord record;
  record[Field::kImageUrl] = ToText(picture);
  for (int column = 1; column < kFieldCount; ++column) {
    record.fields[static_cast<std::size_t>(column)] =
        ToText(QStringLiteral("商品%1列%2").arg(k).arg(column));
  }
  return record;
}

inline std::vector<ProductRecord> MakeRecords(int n) {
  std::vector<ProductRecord> records;
  for (int k = 1; k <= n; ++k) records.push_back(MakeRecord(k));
  return records;
}

// The column of `field` in every result grid.
inline int ColumnOf(Field field) {
  return corvane::ColumnOf(RecordColumns(), field).value();
}

// Row `row`'s cell of `field` (rows count from 0, the first record).
inline QModelIndex CellOf(const ResultGrid& grid, int row, Field field) {
  return grid.model()->index(row, ColumnOf(field));
}

// The text the cell shows.
inline QString CellText(const ResultGrid& grid, int row, Field field) {
  return CellOf(grid, row, field).data().toString();
}

// Whether row `row`'s picture has arrived.
inline bool HasPicture(const ResultGrid& grid, int row) {
  return !CellOf(grid, row, Field::kImageUrl).data(RecordModel::kPictureRole).isNull();
}

// The centre of a cell in the grid viewport's coordinates.
inline QPoint CellCentre(const ResultGrid& grid, int row, int column) {
  return grid.visualRect(grid.model()->index(row, column)).center();
}

// The cell's rectangle in the coordinates of an image grabbed from the whole grid.
inline QRect CellInGrab(const ResultGrid& grid, int row, int column) {
  const QRect cell = grid.visualRect(grid.model()->index(row, column));
  return cell.translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
}

inline void Click(ResultGrid& grid, Qt::MouseButton button, int row, int column,
                  Qt::KeyboardModifiers keys = {}) {
  QTest::mouseClick(grid.viewport(), button, keys, CellCentre(grid, row, column));
}

// How many pixels of `area` have exactly `colour`.
inline int CountColour(const QImage& image, const QRect& area, QColor colour) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
    }
  }
  return count;
}

}  // namespace corvane::testing
