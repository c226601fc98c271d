// The result grid: the records of one page in the rows of a table view, one column per row of
// the column table (RecordColumns), the headers in the view's header; pictures are filled in from
// the picture loader as they arrive. A left click makes a row current; a right click makes the
// row under it current too and tells the window, whose row menu then acts on that row.
#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QTableView>
#include <optional>
#include <utility>
#include <vector>

#include "results/product_record.h"
#include "ui/grid/grid_columns.h"

class QTimer;

namespace corvane {

class PictureLoader;
class RecordModel;

struct GridSettings {
  int row_height = 24;  // every row's and the header's
  // A fixed header: drawn on the button-face colour, its column dividers dragged to change
  // column widths. Otherwise the header is drawn on white like the rows.
  bool fixed_header_row = false;
};

class ResultGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ResultGrid(GridSettings settings, QWidget* parent = nullptr);
  ~ResultGrid() override;

  // Pictures come from `loader` (not owned; it must outlive the grid or be unset first). Null:
  // pictures are not loaded.
  void SetPictureLoader(PictureLoader* loader);

  // The records become the rows, in order (row 0 is the first record); nothing of the previous
  // page remains and there is no current row afterwards.
  void ShowRecords(std::vector<ProductRecord> records);
  // The current row (from 0) and its record; nullopt when there is no current row.
  std::optional<std::pair<int, ProductRecord>> CurrentRecord() const;
  // Rewrites the cells of row `row`; a row outside the records changes nothing. The row's
  // failure marks go.
  void RewriteRow(int row, const ProductRecord& record);
  // Shows `words` in the cell of row `row` and field `field`, in the red that failures are told
  // in, in place of the record's text; the record itself is unchanged. The mark stays until the
  // row is rewritten or a new page is shown. False outside the records.
  bool MarkFailure(int row, Field field, const QString& words);
  int RecordCount() const;
  // The field of the column at `at` (grid coordinates); nullopt outside the columns.
  std::optional<Field> FieldAt(QPoint at) const;

  const GridSettings& Settings() const { return settings_; }

 signals:
  // The right mouse button went down over the grid, `at` from the grid's top-left corner, with
  // the keys held. Over a row, that row is current and selected first.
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
  // The width the grid has beyond kRecordGridWidth; 0 when it is not wider.
  int ExtraWidth() const;
  // Gives the columns their widths, the column that takes it the extra width too.
  void ApplyWidths();
  // A column's width changed by a drag: it becomes that column's own.
  void KeepColumnWidth(int column, int pixels);
  void ReportRightButton(QWidget* source, QMouseEvent* event);
  // The box pictures are requested for: the first picture column's cell size.
  QSize PictureBox() const;
  // Every row's picture for the current box; those shown already only when `also_shown`.
  void RequestPictures(bool also_shown = false);
  void RefreshPictures();  // asks again when the box has changed
  void ForgetPictures();
  void OnPictureReady(const QString& address, QSize box, const QImage& image);
  void OnPictureFailed(const QString& address, QSize box);

  GridSettings settings_;
  RecordModel* model_;
  QTimer* refresh_timer_;
  QPointer<PictureLoader> loader_;
  QList<QMetaObject::Connection> loader_connections_;
  QSet<QString> waiting_;  // picture addresses asked for and not yet answered
  QSize picture_box_;      // the box of the pictures asked for
  // Each column's width at kRecordGridWidth.
  std::vector<int> widths_;
  bool applying_widths_ = false;  // the grid itself is setting the column widths
};

}  // namespace corvane
