/*
 * Holds the grid's cells in a rows x columns vector of vectors, with one ColumnInfo per column,
 * and serves them to Qt's views as a flat table model. Each setter checks bounds, changes the
 * stored cells and reports the changed rectangle and roles through CellsChanged. CellsChanged also
 * tells the horizontal header whenever row 0 is touched, because the header reads row 0's cells.
 */
#include "ui/grid/grid_cells.h"

#include <QFont>
#include <algorithm>

namespace corvane {
namespace {

// kLeft, and any value not listed, ends at the final return. Every alignment is vertically
// centred.
Qt::Alignment ToQt(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::kCentre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::kRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlignment::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// Starts at 1 x 1 to match the defaults of rows_ and columns_. cells_ and column_info_ must always
// have the sizes rows_ and columns_.
GridCells::GridCells(QObject* parent)
    : QAbstractTableModel(parent), cells_(1, std::vector<GridCell>(1)), column_info_(1) {}

int GridCells::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children.
  return parent.isValid() ? 0 : rows_;
}

int GridCells::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant GridCells::data(const QModelIndex& index, int role) const {
  const GridCell* cell = Cell(index.row(), index.column());
  // An invalid index has row -1, so it also ends here with an empty value.
  if (cell == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
      return cell->text;
    case Qt::ForegroundRole:
      return cell->colour.isValid() ? cell->colour : QColor(Qt::black);
    case Qt::TextAlignmentRole:
      return static_cast<int>(ToQt(cell->alignment));
    case Qt::FontRole:
      // A font is returned only when font_px is set, so the view keeps its own font otherwise.
      if (cell->font_px > 0) {
        QFont font;
        font.setPixelSize(cell->font_px);
        return font;
      }
      return {};
    case kPictureRole:
      return cell->picture.isNull() ? QVariant() : QVariant(cell->picture);
    case kFixedRole:
      return IsFixed(index.row(), index.column());
    default:
      return {};
  }
}

QVariant GridCells::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // The header shows row 0's cells in every role. Vertical headers get nothing.
  return data(index(0, section), role);
}

Qt::ItemFlags GridCells::flags(const QModelIndex& index) const {
  if (!Contains(index.row(), index.column())) return Qt::NoItemFlags;
  // Never editable; fixed cells cannot be selected.
  if (IsFixed(index.row(), index.column())) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GridCells::SetRows(int rows) {
  if (rows < 1) return false;
  // Example: growing from 3 to 5 rows announces rows 3 to 4, each new row made with columns_ empty
  // cells. Shrinking from 5 to 2 announces rows 2 to 4 as removed.
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    cells_.resize(static_cast<std::size_t>(rows), std::vector<GridCell>(columns_));
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    cells_.resize(static_cast<std::size_t>(rows));
    rows_ = rows;
    endRemoveRows();
  }
  return true;
}

bool GridCells::SetColumns(int columns) {
  if (columns < 1) return false;
  if (columns > columns_) {
    beginInsertColumns({}, columns_, columns - 1);
  } else if (columns < columns_) {
    beginRemoveColumns({}, columns, columns_ - 1);
  } else {
    return true;
  }
  // Worked out before columns_ is overwritten, after which the comparison would always be false.
  const bool growing = columns > columns_;
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(columns));
  column_info_.resize(static_cast<std::size_t>(columns));
  columns_ = columns;
  if (growing) {
    endInsertColumns();
  } else {
    endRemoveColumns();
  }
  return true;
}

void GridCells::SetFixedRows(int rows) {
  // Negative counts become 0, but counts above the table are kept, and then every cell counts as
  // fixed. The whole table is reported because any cell's flags and fixed role may change.
  fixed_rows_ = std::max(0, rows);
  CellsChanged(0, 0, rows_ - 1, columns_ - 1);
}

void GridCells::SetFixedColumns(int columns) {
  fixed_columns_ = std::max(0, columns);
  CellsChanged(0, 0, rows_ - 1, columns_ - 1);
}

bool GridCells::Contains(int row, int column) const {
  return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

const GridCell* GridCells::Cell(int row, int column) const {
  if (!Contains(row, column)) return nullptr;
  return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

GridCell& GridCells::At(int row, int column) {
  // Does no bounds check. Every caller checks with Contains or IsPictureCell first.
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool GridCells::SetText(int row, int column, const QString& text) {
  if (!Contains(row, column) || IsPictureCell(row, column)) return false;
  QString& kept = At(row, column).text;
  // A cell that keeps its text is not repainted: a coupon answer rewrites a whole row, of which
  // it changes two or three cells.
  if (kept == text) return true;
  kept = text;
  CellsChanged(row, column, row, column, {Qt::DisplayRole});
  return true;
}

bool GridCells::SetPicture(int row, int column, const QPixmap& picture) {
  if (!IsPictureCell(row, column)) return false;
  At(row, column).picture = picture;
  CellsChanged(row, column, row, column, {kPictureRole});
  return true;
}

bool GridCells::SetColumnType(int column, ColumnType type) {
  if (column < 0 || column >= columns_) return false;
  ColumnInfo& info = column_info_[static_cast<std::size_t>(column)];
  // A column that becomes a picture column starts in the top-left mode.
  if (type == ColumnType::kPicture && info.type != ColumnType::kPicture) {
    info.mode = PictureMode::kTopLeft;
  }
  info.type = type;
  for (int row = 0; row < rows_; ++row) {
    GridCell& cell = At(row, column);
    // Picture cells lose their text and all other cells lose their picture, so no cell holds both.
    // A column set back to text loses every picture.
    if (IsPictureCell(row, column)) {
      cell.text.clear();
    } else {
      cell.picture = QPixmap();
    }
  }
  CellsChanged(0, column, rows_ - 1, column);
  return true;
}

ColumnType GridCells::TypeOf(int column) const {
  if (column < 0 || column >= columns_) return ColumnType::kText;
  return column_info_[static_cast<std::size_t>(column)].type;
}

bool GridCells::IsPictureCell(int row, int column) const {
  return Contains(row, column) && TypeOf(column) == ColumnType::kPicture &&
         row >= std::max(1, fixed_rows_);
}

bool GridCells::SetPictureMode(int column, PictureMode mode) {
  if (column < 0 || column >= columns_) return false;
  column_info_[static_cast<std::size_t>(column)].mode = mode;
  CellsChanged(0, column, rows_ - 1, column, {kPictureRole});
  return true;
}

PictureMode GridCells::ModeOf(int column) const {
  if (column < 0 || column >= columns_) return PictureMode::kTopLeft;
  return column_info_[static_cast<std::size_t>(column)].mode;
}

template <typename Change>
bool GridCells::ChangeRange(const CellRange& range, int role, Change change) {
  // A negative last row or column means the range is only the first one.
  const int last_row = range.last_row < 0 ? range.first_row : range.last_row;
  const int last_column = range.last_column < 0 ? range.first_column : range.last_column;
  if (!Contains(range.first_row, range.first_column) || last_row < range.first_row ||
      last_column < range.first_column) {
    return false;
  }
  // Only the start must lie inside the table. Example: first_row 2 and last_row 99 on 10 rows
  // changes rows 2 to 9.
  const int bottom = std::min(last_row, rows_ - 1);
  const int right = std::min(last_column, columns_ - 1);
  for (int row = range.first_row; row <= bottom; ++row) {
    for (int column = range.first_column; column <= right; ++column) change(At(row, column));
  }
  CellsChanged(range.first_row, range.first_column, bottom, right, {role});
  return true;
}

bool GridCells::SetAlignment(const CellRange& range, TextAlignment alignment) {
  return ChangeRange(range, Qt::TextAlignmentRole,
                     [alignment](GridCell& cell) { cell.alignment = alignment; });
}

bool GridCells::SetColour(const CellRange& range, const QColor& colour) {
  return ChangeRange(range, Qt::ForegroundRole,
                     [&colour](GridCell& cell) { cell.colour = colour; });
}

bool GridCells::SetFontHeight(const CellRange& range, int pixels) {
  // Zero would mean the grid's own font in data, so heights below 1 are refused here.
  if (pixels < 1) return false;
  return ChangeRange(range, Qt::FontRole, [pixels](GridCell& cell) { cell.font_px = pixels; });
}

void GridCells::Clear() {
  for (auto& row : cells_) std::fill(row.begin(), row.end(), GridCell{});
  // Every column goes back to text in top-left mode. The row, column and fixed counts stay.
  std::fill(column_info_.begin(), column_info_.end(), ColumnInfo{});
  CellsChanged(0, 0, rows_ - 1, columns_ - 1);
}

void GridCells::ClearContents() {
  for (auto& row : cells_) {
    for (GridCell& cell : row) {
      cell.text.clear();
      cell.picture = QPixmap();
    }
  }
  // Only the display and picture roles are reported, because looks, types and modes do not change.
  CellsChanged(0, 0, rows_ - 1, columns_ - 1, {Qt::DisplayRole, kPictureRole});
}

void GridCells::CellsChanged(int first_row, int first_column, int last_row, int last_column,
                             const QList<int>& roles) {
  // An empty roles list tells the views that every role of the range may have changed.
  emit dataChanged(index(first_row, first_column), index(last_row, last_column), roles);
  // Any change that includes row 0 is also sent to the header, because headerData reads row 0.
  if (first_row == 0) emit headerDataChanged(Qt::Horizontal, first_column, last_column);
}

}  // namespace corvane
