/*
 * Keeps one page of product records and answers the view's per-cell queries from them, with
 * failure marks and arrived pictures layered on top. Picture addresses are copied out per row into
 * a flat row-major vector whenever records are set or rewritten, so cell and address lookups need
 * not read the records again. Marks are keyed by (row, column) and override both shown and tooltip
 * text. Pictures are held by address, so cells that share an address share one pixmap. SetRecords
 * clears marks and pictures; Rewrite clears only its row's marks.
 */
#include "ui/grid/record_model.h"

#include <QColor>
#include <QSet>
#include <QStringList>

#include "ui/framework/qt_text.h"
#include "ui/framework/shown_text.h"

namespace corvane {
namespace {

// The red that failures are told in, as on the windows' status lines.
const QColor kFailureColour(255, 0, 0);

// A tooltip shows at most this many characters of a field (a real address is far shorter) ...
constexpr int kMaxTooltipChars = 2048;
// ... in lines of at most this many, so that an address without spaces stays on the screen.
constexpr int kTooltipLineChars = 64;

// The text is shortened first and wrapped after: a 3000-character field becomes 2047 characters
// plus an ellipsis, split into 32 lines of 64, the last ending with the ellipsis.
QString TooltipText(const Text& field) {
  QString whole = ToQString(field);
  if (whole.size() > kMaxTooltipChars) whole = whole.left(kMaxTooltipChars - 1) + QChar(0x2026);
  QStringList lines;
  // An empty field gives no lines and so an empty tooltip, which the delegate treats as no
  // tooltip.
  for (qsizetype at = 0; at < whole.size(); at += kTooltipLineChars) {
    lines.append(whole.mid(at, kTooltipLineChars));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

RecordModel::RecordModel(std::span<const GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

int RecordModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int RecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString RecordModel::PictureAddressAt(int row, int column) const {
  // Row-major index with no range check, so callers must pass a cell inside the table; text
  // columns hold empty strings here.
  return addresses_[static_cast<std::size_t>(row) * columns_.size() +
                    static_cast<std::size_t>(column)];
}

void RecordModel::KeepAddresses(int row) {
  for (std::size_t column = 0; column < columns_.size(); ++column) {
    const GridColumn& shown = columns_[column];
    // Only picture slots are written; text slots keep the empty strings that SetRecords assigned.
    if (shown.kind != CellKind::kPicture) continue;
    // Trimming makes a blank field count as no address and lets addresses that differ only by
    // surrounding spaces share one picture.
    addresses_[static_cast<std::size_t>(row) * columns_.size() + column] =
        ToQString(records_[static_cast<std::size_t>(row)][shown.field]).trimmed();
  }
}

QString RecordModel::ShownText(int row, int column) const {
  // A mark takes precedence even in a picture column, so a failure there shows as red text.
  if (const auto mark = marks_.find({row, column}); mark != marks_.end()) return mark->second;
  const GridColumn& shown = columns_[static_cast<std::size_t>(column)];
  if (shown.kind == CellKind::kPicture) return {};
  // Only the shown text is cut; the record, whose addresses the row commands open, keeps all.
  return ShownFieldText(records_[static_cast<std::size_t>(row)][shown.field]);
}

QString RecordModel::WholeText(int row, int column) const {
  if (const auto mark = marks_.find({row, column}); mark != marks_.end()) return mark->second;
  const GridColumn& shown = columns_[static_cast<std::size_t>(column)];
  if (shown.kind == CellKind::kPicture) return {};
  return TooltipText(records_[static_cast<std::size_t>(row)][shown.field]);
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const int row = index.row();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return ShownText(row, column);
    case Qt::ToolTipRole:
      return WholeText(row, column);
    case Qt::AccessibleTextRole:
      // A picture is read out as its product's name.
      if (columns_[static_cast<std::size_t>(column)].kind == CellKind::kPicture) {
        return ShownFieldText(records_[static_cast<std::size_t>(row)][Field::kName]);
      }
      return ShownText(row, column);
    case Qt::ForegroundRole:
      // Red for exactly the cells whose text ShownText takes from a mark.
      return marks_.contains({row, column}) ? kFailureColour : QColor(Qt::black);
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    case kPictureRole: {
      const QString address = PictureAddressAt(row, column);
      if (address.isEmpty()) return {};
      const auto picture = pictures_.constFind(address);
      // With no picture yet this returns an invalid variant, which the delegate turns into a null
      // pixmap that draws nothing.
      return picture == pictures_.cend() ? QVariant() : QVariant(*picture);
    }
    default:
      return {};
  }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and sections outside the columns give no data.
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(columns_[static_cast<std::size_t>(section)].header);
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // never editable
}

void RecordModel::SetRecords(std::vector<ProductRecord> records) {
  beginResetModel();
  records_ = std::move(records);
  // The vector is sized before KeepAddresses runs, because KeepAddresses writes by index.
  addresses_.assign(records_.size() * columns_.size(), QString());
  for (int row = 0; row < rowCount(); ++row) KeepAddresses(row);
  marks_.clear();
  pictures_.clear();
  endResetModel();
}

bool RecordModel::Rewrite(int row, const ProductRecord& record) {
  if (row < 0 || row >= rowCount()) return false;
  // The old record is kept so that the loop below can compare it field by field.
  const ProductRecord before = std::exchange(records_[static_cast<std::size_t>(row)], record);
  KeepAddresses(row);
  for (int column = 0; column < columnCount(); ++column) {
    const Field field = columns_[static_cast<std::size_t>(column)].field;
    // Every column's mark is erased, and a cell that was marked is repainted even if its field is
    // unchanged, so its red words give way to the record's text.
    const bool marked = marks_.erase({row, column}) > 0;
    // Only the cells that change are repainted: a coupon answer changes two or three of a row.
    if (marked || before[field] != record[field]) {
      emit dataChanged(index(row, column), index(row, column));
    }
  }
  return true;
}

bool RecordModel::Mark(int row, Field field, const QString& words) {
  const std::optional<int> column = ColumnOf(columns_, field);
  // When a field appears in more than one column, the mark goes to the first one, as ColumnOf
  // returns.
  if (row < 0 || row >= rowCount() || !column) return false;
  marks_[{row, *column}] = words;
  // Only the roles a mark changes are named.
  emit dataChanged(index(row, *column), index(row, *column),
                   {Qt::DisplayRole, Qt::ForegroundRole, Qt::ToolTipRole});
  return true;
}

QStringList RecordModel::PictureAddresses() const {
  QStringList addresses;
  QSet<QString> seen;
  // Addresses are kept in order of first appearance, so an address shared by several rows is
  // listed once; the set keeps each check constant-time.
  for (const QString& address : addresses_) {
    if (!address.isEmpty() && !seen.contains(address)) {
      seen.insert(address);
      addresses.append(address);
    }
  }
  return addresses;
}

void RecordModel::SetPicture(const QString& address, const QPixmap& picture) {
  // Replaces any earlier picture for the address, as happens when pictures arrive again at a new
  // size.
  pictures_.insert(address, picture);
  // Every cell is scanned, so each arrival costs rows × columns checks, and every cell sharing the
  // address is told.
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      if (PictureAddressAt(row, column) == address) {
        emit dataChanged(index(row, column), index(row, column), {kPictureRole});
      }
    }
  }
}

}  // namespace corvane
