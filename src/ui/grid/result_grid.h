// The result grid: a table of product records under a header row, with the grid operations the
// search windows use (counts, fixed rows, cell texts and looks, picture columns, sizes, current
// row, reset) and pictures filled in from the picture loader as they arrive.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QTableView>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "results/product_record.h"
#include "ui/grid/grid_cells.h"
#include "ui/grid/picture_mode.h"

class QTimer;

namespace corvane {

class PictureLoader;

struct GridSettings {
  int row_height = 24;
  bool fixed_header_row = false;
  // The mode ShowRecords gives the picture column when it makes column 0 a picture column.
  PictureMode record_picture_mode = PictureMode::kFitted;
};

// Column widths that suit the nine record columns in a grid of kRecordGridWidth pixels (picture,
// name, original price, coupon, price after coupon, payments, region, two addresses). A payment
// count such as "8.8万+人付款" takes 72 pixels in the program's font, its column 76 with the
// cell margins; the original address, cut in any column, gives up those 4 pixels.
inline constexpr std::array<int, kFieldCount> kRecordColumnWidths = {64, 314, 64, 56, 64,
                                                                     76, 80,  86, 70};
// The grid width the record column widths are made for; a wider grid gives the rest to the name.
inline constexpr int kRecordGridWidth = 894;
inline constexpr int kDefaultColumnWidth = 60;

class ResultGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ResultGrid(GridSettings settings, QWidget* parent = nullptr);
  ~ResultGrid() override;

  // Pictures of column 0 come from `loader` (not owned; it must outlive the grid or be unset
  // first). Null: pictures are not loaded.
  void SetPictureLoader(PictureLoader* loader);

  // Rows 1..n become the records, in order, under the header row; column 0 becomes the picture
  // column; nothing of the previous page remains and there is no current row afterwards.
  void ShowRecords(const std::vector<ProductRecord>& records);
  // The current grid row (>= 1) and its record; nullopt when there is no current row or the
  // header row is current.
  std::optional<std::pair<int, ProductRecord>> CurrentRecord() const;
  // The raw current row (the row of the focus cell); -1 when none.
  int CurrentRow() const;
  // Rewrites the cells of record row `row` (>= 1); a row outside the records changes nothing.
  // The row's failure marks go.
  void RewriteRow(int row, const ProductRecord& record);
  // Shows `words` in the cell of record row `row` and field `field`, in the red that failures
  // are told in, in place of the record's text; the record itself is unchanged. The mark stays
  // until the row is rewritten or a new page is shown. False outside the records.
  bool MarkFailure(int row, Field field, const QString& words);
  // The row count less the header row.
  int RecordCount() const;
  // Gives the nine columns kRecordColumnWidths, and from then on, while the grid is wider than
  // kRecordGridWidth, gives the name column the extra width (until a reset).
  void UseRecordColumnWidths();

  // Grid operations. Rows and columns count from 0; a write outside the grid, or a count below
  // 1, changes nothing (and the bool answers false).
  bool SetRowCount(int rows);  // every row takes the grid's row height
  int RowCount() const;
  bool SetColumnCount(int columns);
  int ColumnCount() const;
  // Fixed row 0 (the settings' fixed header row) stays in view and lets the user drag column
  // widths at its dividers; fixed rows and columns are drawn on the button-face colour and a click
  // in them never makes them current.
  int FixedRowCount() const;
  void SetFixedColumnCount(int columns);
  int FixedColumnCount() const;
  bool SetCellText(int row, int column, const QString& text);
  QString CellText(int row, int column) const;  // empty outside the grid
  bool SetColumnType(int column, ColumnType type);
  ColumnType ColumnTypeOf(int column) const;
  // Decodes `bytes` (with the loader's size guard) into the cell; false when the cell is not a
  // picture cell or the bytes are no picture (the cell is then emptied).
  bool SetCellPicture(int row, int column, const QByteArray& bytes);
  bool HasCellPicture(int row, int column) const;
  bool SetPictureMode(int column, PictureMode mode);
  PictureMode PictureModeOf(int column) const;
  bool SetRowHeight(int row, int pixels);
  int RowHeight(int row) const;  // -1 outside the grid
  bool SetColumnWidth(int column, int pixels);
  int ColumnWidth(int column) const;  // -1 outside the grid
  bool SetAlignment(const CellRange& range, TextAlignment alignment);
  bool SetTextColour(const CellRange& range, const QColor& colour);
  bool SetFontHeight(const CellRange& range, int pixels);
  // Empties every cell, drops every column type, restores the grid's settings, column widths
  // and row heights; the counts stay and there is no current row.
  void Reset();

  const GridSettings& Settings() const { return settings_; }
  const GridCells& Cells() const { return *cells_; }

 signals:
  // The right mouse button went down over the grid, `at` from the grid's top-left corner, with
  // the keys held. Nothing gets selected.
  void rightButtonPressed(QPoint at, Qt::KeyboardModifiers keys);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplySettings();
  // The width the grid has beyond kRecordGridWidth; 0 when it is not wider.
  int ExtraWidth() const;
  // Gives the columns the record widths, the name column the extra width too.
  void ApplyRecordWidths();
  // A column's width changed (by a drag, or the grid operation): it becomes that column's own.
  void KeepColumnWidth(int column, int pixels);
  void ApplyFixedRows();
  void SetAllRowHeights();
  void WriteRecordTexts(int row);
  void ReportRightButton(QWidget* source, QMouseEvent* event);
  // The box pictures are requested for: the picture cell's size in the modes that scale,
  // empty (own size) in the others.
  QSize PictureBox() const;
  QString PictureAddress(int row) const;  // the record's picture address; empty when none
  void RequestPicture(int row);
  void RequestPictures();  // every record row's picture, for the current box
  void RefreshPictures();  // asks again when the box has changed
  void ForgetPictures();
  void OnPictureReady(const QString& address, QSize box, const QImage& image);
  void OnPictureFailed(const QString& address, QSize box);

  GridSettings settings_;
  GridCells* cells_;
  int header_row_height_;  // row 0's height (kept apart: a fixed row 0 is the view's header)
  QTimer* refresh_timer_;
  std::vector<ProductRecord> records_;  // records_[k - 1] is row k
  QPointer<PictureLoader> loader_;
  QList<QMetaObject::Connection> loader_connections_;
  QHash<QString, QList<int>> waiting_;  // picture address -> rows that wait for it
  QList<std::pair<int, int>> marked_;   // the cells (row, column) that show a failure
  QSize picture_box_;                   // the box of the pictures asked for
  // The record widths at kRecordGridWidth, while the name column follows the grid's width;
  // nullopt while the columns keep the widths they were given.
  std::optional<std::array<int, kFieldCount>> record_widths_;
  bool applying_widths_ = false;  // the grid itself is setting the column widths
};

}  // namespace corvane
