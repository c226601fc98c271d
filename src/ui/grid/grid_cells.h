// The cells of a grid: text, per-cell look and pictures, as a table model for the grid's view.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <vector>

#include "ui/grid/picture_mode.h"

namespace corvane {

enum class ColumnType { kText, kPicture };

enum class TextAlignment { kLeft, kCentre, kRight };

struct GridCell {
  QString text;
  QColor colour;    // invalid: the grid's black
  int font_px = 0;  // 0: the grid's font
  TextAlignment alignment = TextAlignment::kLeft;
  QPixmap picture;  // only in cells of picture columns
};

// A rectangle of cells: the first cell, and optionally the last row and column (inclusive).
struct CellRange {
  int first_row = 0;
  int first_column = 0;
  int last_row = -1;     // below first_row: only first_row
  int last_column = -1;  // below first_column: only first_column
  static CellRange Cell(int row, int column) { return {row, column, -1, -1}; }
};

// Rows x columns of cells. Rows and columns count from 0; every write outside the table changes
// nothing. Fixed rows and columns are kept here so the view, delegate and flags agree.
class GridCells : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The picture of a cell (QPixmap), for the delegate.
  static constexpr int kPictureRole = Qt::UserRole + 1;
  // True for a cell in a fixed row or column.
  static constexpr int kFixedRole = Qt::UserRole + 2;

  explicit GridCells(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Horizontal: row 0's cells, which the view shows in its header when row 0 is fixed.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Counts below 1 are refused (false). Cells kept keep their contents; new cells are empty.
  bool SetRows(int rows);
  bool SetColumns(int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  void SetFixedRows(int rows);
  void SetFixedColumns(int columns);
  int FixedRows() const { return fixed_rows_; }
  int FixedColumns() const { return fixed_columns_; }
  bool IsFixed(int row, int column) const { return row < fixed_rows_ || column < fixed_columns_; }

  bool Contains(int row, int column) const;
  // The cell, or nullptr outside the table.
  const GridCell* Cell(int row, int column) const;

  // False (and nothing changes) outside the table, or for a picture cell, which refuses texts.
  // The views hear of a change only when the text differs from the cell's.
  bool SetText(int row, int column, const QString& text);
  // False outside the table or when the cell is not a picture cell.
  bool SetPicture(int row, int column, const QPixmap& picture);

  // A picture column's cells below the header row (row 0) and below the fixed rows hold pictures
  // instead of texts; making a column a picture column empties those texts.
  bool SetColumnType(int column, ColumnType type);
  ColumnType TypeOf(int column) const;
  bool IsPictureCell(int row, int column) const;
  bool SetPictureMode(int column, PictureMode mode);
  PictureMode ModeOf(int column) const;

  // Apply to the range cut to the table; false (nothing changes) when it starts outside the
  // table or its last row or column lies before its first.
  bool SetAlignment(const CellRange& range, TextAlignment alignment);
  bool SetColour(const CellRange& range, const QColor& colour);
  bool SetFontHeight(const CellRange& range, int pixels);

  // Empties every cell and drops every column type and mode; the counts stay.
  void Clear();
  // Empties the texts and pictures of every cell; looks, types and modes stay.
  void ClearContents();

 private:
  struct ColumnInfo {
    ColumnType type = ColumnType::kText;
    PictureMode mode = PictureMode::kTopLeft;
  };
  GridCell& At(int row, int column);
  template <typename Change>
  bool ChangeRange(const CellRange& range, int role, Change change);
  void CellsChanged(int first_row, int first_column, int last_row, int last_column,
                    const QList<int>& roles = {});

  int rows_ = 1;
  int columns_ = 1;
  int fixed_rows_ = 0;
  int fixed_columns_ = 0;
  std::vector<std::vector<GridCell>> cells_;  // [row][column]
  std::vector<ColumnInfo> column_info_;
};

}  // namespace corvane
