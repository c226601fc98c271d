// The records of the page a grid shows, as a table model: one row per record, one column per row
// of the column table, the headers in the view's header. Cells give their shown text, the whole
// text as a tooltip, a failure's words in red in place of the record's text, the pictures that
// have arrived, and, for assistive tools, a picture cell's product name.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "results/product_record.h"
#include "ui/grid/grid_columns.h"

namespace corvane {

class RecordModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The picture of a picture cell (QPixmap); none until it has arrived.
  static constexpr int kPictureRole = Qt::UserRole + 1;

  explicit RecordModel(std::span<const GridColumn> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  std::span<const GridColumn> Columns() const { return columns_; }
  // The records become the rows, in order; failure marks and pictures of the last page go.
  void SetRecords(std::vector<ProductRecord> records);
  const std::vector<ProductRecord>& Records() const { return records_; }
  // Replaces the record of row `row` and drops its failure marks; the views hear only of the
  // cells that changed. False (nothing changes) outside the rows.
  bool Rewrite(int row, const ProductRecord& record);
  // Shows `words` in red in row `row`'s cell of `field` in place of the record's text, until the
  // row is rewritten or a new page is set. False outside the rows or when no column shows `field`.
  bool Mark(int row, Field field, const QString& words);
  // The picture addresses of the rows' picture cells, each once, in row order.
  QStringList PictureAddresses() const;
  bool HasPicture(const QString& address) const { return pictures_.contains(address); }
  // Every picture cell whose address is `address` shows `picture`.
  void SetPicture(const QString& address, const QPixmap& picture);

 private:
  QString PictureAddressAt(int row, int column) const;  // trimmed; empty for a text cell
  void KeepAddresses(int row);                          // of the record of row `row`
  QString ShownText(int row, int column) const;         // marks in place of the record's text
  QString WholeText(int row, int column) const;

  std::span<const GridColumn> columns_;
  std::vector<ProductRecord> records_;
  std::vector<QString> addresses_;  // [row * columns + column]: the picture cells' addresses
  std::map<std::pair<int, int>, QString> marks_;  // (row, column) -> the failure's words
  QHash<QString, QPixmap> pictures_;              // address -> picture, of this page
};

}  // namespace corvane
