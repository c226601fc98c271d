#include "ui/grid/result_grid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "ui/framework/qt_text.h"
#include "ui/framework/shown_text.h"
#include "ui/grid/fixed_row_header.h"
#include "ui/grid/grid_delegate.h"
#include "ui/pictures/picture_decoder.h"
#include "ui/pictures/picture_loader.h"

namespace corvane {
namespace {

// How long column 0 must keep its size before its pictures are asked for at the new size.
constexpr int kPictureRefreshDelayMs = 150;

// The red that failures are told in, as on the windows' status lines.
const QColor kFailureColour(255, 0, 0);

bool IsScalingMode(PictureMode mode) {
  return mode == PictureMode::kFitted || mode == PictureMode::kStretched;
}

}  // namespace

ResultGrid::ResultGrid(GridSettings settings, QWidget* parent)
    : QTableView(parent),
      settings_(settings),
      cells_(new GridCells(this)),
      header_row_height_(settings.row_height),
      refresh_timer_(new QTimer(this)) {
  cells_->SetColumns(kFieldCount);
  setModel(cells_);
  setItemDelegate(new GridDelegate(this));
  setHorizontalHeader(new FixedRowHeader(this));
  horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  setShowGrid(false);
  setWordWrap(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  // The right button belongs to the window's row menus, raised through rightButtonPressed.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);

  refresh_timer_->setSingleShot(true);
  refresh_timer_->setInterval(kPictureRefreshDelayMs);
  connect(refresh_timer_, &QTimer::timeout, this, &ResultGrid::RefreshPictures);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int pixels) {
            if (column == 0) refresh_timer_->start();
            if (!applying_widths_) KeepColumnWidth(column, pixels);
          });
  ApplySettings();
}

ResultGrid::~ResultGrid() {
  SetPictureLoader(nullptr);
}

void ResultGrid::SetPictureLoader(PictureLoader* loader) {
  if (loader_ == loader) return;
  ForgetPictures();
  for (const auto& connection : loader_connections_) disconnect(connection);
  loader_connections_.clear();
  loader_ = loader;
  if (loader == nullptr) return;
  loader_connections_ = {
      connect(loader, &PictureLoader::pictureReady, this, &ResultGrid::OnPictureReady),
      connect(loader, &PictureLoader::pictureFailed, this, &ResultGrid::OnPictureFailed)};
  RequestPictures();
}

void ResultGrid::ShowRecords(const std::vector<ProductRecord>& records) {
  ForgetPictures();
  for (const auto& [row, column] : std::exchange(marked_, {})) {
    cells_->SetColour(CellRange::Cell(row, column), QColor());
  }
  selectionModel()->clear();
  if (ColumnCount() < kFieldCount) SetColumnCount(kFieldCount);
  cells_->ClearContents();
  SetRowCount(static_cast<int>(records.size()) + 1);
  if (cells_->TypeOf(0) != ColumnType::kPicture) {
    cells_->SetColumnType(0, ColumnType::kPicture);
    cells_->SetPictureMode(0, settings_.record_picture_mode);
  }
  const auto& headers = HeaderTexts();
  for (int column = 0; column < kFieldCount; ++column) {
    cells_->SetText(0, column, ToQString(headers[static_cast<std::size_t>(column)]));
  }
  records_ = records;
  for (int row = 1; row <= static_cast<int>(records_.size()); ++row) WriteRecordTexts(row);
  scrollToTop();
  RequestPictures();
}

std::optional<std::pair<int, ProductRecord>> ResultGrid::CurrentRecord() const {
  const int row = CurrentRow();
  if (row < 1 || row > static_cast<int>(records_.size())) return std::nullopt;
  return std::pair(row, records_[static_cast<std::size_t>(row - 1)]);
}

int ResultGrid::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ResultGrid::RewriteRow(int row, const ProductRecord& record) {
  if (row < 1 || row > static_cast<int>(records_.size())) return;
  ProductRecord& kept = records_[static_cast<std::size_t>(row - 1)];
  const bool new_picture = kept[Field::kImageUrl] != record[Field::kImageUrl];
  kept = record;
  WriteRecordTexts(row);
  if (new_picture) {
    cells_->SetPicture(row, 0, QPixmap());
    RequestPicture(row);
  }
}

bool ResultGrid::MarkFailure(int row, Field field, const QString& words) {
  const int column = static_cast<int>(field);
  if (row < 1 || row > static_cast<int>(records_.size()) || !cells_->SetText(row, column, words)) {
    return false;
  }
  cells_->SetColour(CellRange::Cell(row, column), kFailureColour);
  if (!marked_.contains(std::pair(row, column))) marked_.append(std::pair(row, column));
  return true;
}

int ResultGrid::RecordCount() const {
  return RowCount() - 1;
}

void ResultGrid::UseRecordColumnWidths() {
  record_widths_ = kRecordColumnWidths;
  ApplyRecordWidths();
}

int ResultGrid::ExtraWidth() const {
  return std::max(0, width() - kRecordGridWidth);
}

void ResultGrid::ApplyRecordWidths() {
  if (!record_widths_) return;
  const int name = static_cast<int>(Field::kName);
  applying_widths_ = true;
  for (int column = 0; column < std::min(kFieldCount, ColumnCount()); ++column) {
    const int extra = column == name ? ExtraWidth() : 0;
    setColumnWidth(column, (*record_widths_)[static_cast<std::size_t>(column)] + extra);
  }
  applying_widths_ = false;
}

void ResultGrid::KeepColumnWidth(int column, int pixels) {
  if (!record_widths_ || column < 0 || column >= kFieldCount) return;
  // The name column's own width is what it has at kRecordGridWidth.
  const int extra = column == static_cast<int>(Field::kName) ? ExtraWidth() : 0;
  (*record_widths_)[static_cast<std::size_t>(column)] = std::max(0, pixels - extra);
}

bool ResultGrid::SetRowCount(int rows) {
  if (!cells_->SetRows(rows)) return false;
  records_.resize(static_cast<std::size_t>(rows - 1));
  SetAllRowHeights();
  return true;
}

int ResultGrid::RowCount() const {
  return cells_->Rows();
}

bool ResultGrid::SetColumnCount(int columns) {
  return cells_->SetColumns(columns);
}

int ResultGrid::ColumnCount() const {
  return cells_->Columns();
}

int ResultGrid::FixedRowCount() const {
  return cells_->FixedRows();
}

void ResultGrid::SetFixedColumnCount(int columns) {
  cells_->SetFixedColumns(columns);
}

int ResultGrid::FixedColumnCount() const {
  return cells_->FixedColumns();
}

bool ResultGrid::SetCellText(int row, int column, const QString& text) {
  return cells_->SetText(row, column, text);
}

QString ResultGrid::CellText(int row, int column) const {
  const GridCell* cell = cells_->Cell(row, column);
  return cell != nullptr ? cell->text : QString();
}

bool ResultGrid::SetColumnType(int column, ColumnType type) {
  return cells_->SetColumnType(column, type);
}

ColumnType ResultGrid::ColumnTypeOf(int column) const {
  return cells_->TypeOf(column);
}

bool ResultGrid::SetCellPicture(int row, int column, const QByteArray& bytes) {
  if (!cells_->IsPictureCell(row, column)) return false;
  const QImage image = DecodePicture(bytes, QSize(), PictureLimits{});
  cells_->SetPicture(row, column, QPixmap::fromImage(image));
  return !image.isNull();
}

bool ResultGrid::HasCellPicture(int row, int column) const {
  const GridCell* cell = cells_->Cell(row, column);
  return cell != nullptr && !cell->picture.isNull();
}

bool ResultGrid::SetPictureMode(int column, PictureMode mode) {
  if (!cells_->SetPictureMode(column, mode)) return false;
  if (column == 0) refresh_timer_->start();
  return true;
}

PictureMode ResultGrid::PictureModeOf(int column) const {
  return cells_->ModeOf(column);
}

bool ResultGrid::SetRowHeight(int row, int pixels) {
  if (row < 0 || row >= RowCount() || pixels < 0) return false;
  if (row == 0) {
    header_row_height_ = pixels;
    ApplyFixedRows();
  }
  verticalHeader()->resizeSection(row, pixels);
  return true;
}

int ResultGrid::RowHeight(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  if (row == 0) return header_row_height_;
  return verticalHeader()->sectionSize(row);
}

bool ResultGrid::SetColumnWidth(int column, int pixels) {
  if (column < 0 || column >= ColumnCount() || pixels < 0) return false;
  setColumnWidth(column, pixels);
  return true;
}

int ResultGrid::ColumnWidth(int column) const {
  if (column < 0 || column >= ColumnCount()) return -1;
  return columnWidth(column);
}

bool ResultGrid::SetAlignment(const CellRange& range, TextAlignment alignment) {
  return cells_->SetAlignment(range, alignment);
}

bool ResultGrid::SetTextColour(const CellRange& range, const QColor& colour) {
  return cells_->SetColour(range, colour);
}

bool ResultGrid::SetFontHeight(const CellRange& range, int pixels) {
  return cells_->SetFontHeight(range, pixels);
}

void ResultGrid::Reset() {
  ForgetPictures();
  selectionModel()->clear();
  cells_->Clear();
  marked_.clear();
  records_.assign(static_cast<std::size_t>(RowCount() - 1), ProductRecord{});
  ApplySettings();
}

void ResultGrid::ApplySettings() {
  cells_->SetFixedRows(settings_.fixed_header_row ? 1 : 0);
  cells_->SetFixedColumns(0);
  record_widths_.reset();
  for (int column = 0; column < ColumnCount(); ++column) {
    setColumnWidth(column, kDefaultColumnWidth);
  }
  SetAllRowHeights();
}

void ResultGrid::ApplyFixedRows() {
  const bool header = cells_->FixedRows() >= 1;
  QHeaderView* top = horizontalHeader();
  // Row 0, when fixed, is shown by the header, which stays in view while the rows scroll.
  setRowHidden(0, header);
  top->setVisible(header);
  top->setFixedHeight(header_row_height_);
  // Column widths can be dragged at the dividers of a fixed row only.
  top->setSectionResizeMode(header ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void ResultGrid::SetAllRowHeights() {
  header_row_height_ = settings_.row_height;
  verticalHeader()->setDefaultSectionSize(settings_.row_height);
  for (int row = 0; row < RowCount(); ++row) {
    verticalHeader()->resizeSection(row, settings_.row_height);
  }
  ApplyFixedRows();
}

void ResultGrid::WriteRecordTexts(int row) {
  const ProductRecord& record = records_[static_cast<std::size_t>(row - 1)];
  marked_.removeIf([this, row](const std::pair<int, int>& cell) {
    if (cell.first != row) return false;
    cells_->SetColour(CellRange::Cell(row, cell.second), QColor());
    return true;
  });
  for (int column = 1; column < kFieldCount; ++column) {
    // Only the shown text is cut; the record, whose addresses the row commands open, keeps all.
    cells_->SetText(row, column, ShownFieldText(record.fields[static_cast<std::size_t>(column)]));
  }
}

QSize ResultGrid::PictureBox() const {
  if (!IsScalingMode(cells_->ModeOf(0))) return {};
  return QSize(std::max(1, ColumnWidth(0)), std::max(1, settings_.row_height));
}

QString ResultGrid::PictureAddress(int row) const {
  if (row < 1 || row > static_cast<int>(records_.size())) return {};
  return ToQString(records_[static_cast<std::size_t>(row - 1)][Field::kImageUrl]).trimmed();
}

void ResultGrid::RequestPicture(int row) {
  if (loader_ == nullptr || !cells_->IsPictureCell(row, 0)) return;
  const QString address = PictureAddress(row);
  if (address.isEmpty()) return;
  if (const std::optional<QImage> image = loader_->Cached(address, picture_box_)) {
    cells_->SetPicture(row, 0, QPixmap::fromImage(*image));
    return;
  }
  waiting_[address].append(row);
  loader_->Request(address, picture_box_, this);
}

void ResultGrid::RequestPictures() {
  picture_box_ = PictureBox();
  for (int row = 1; row <= static_cast<int>(records_.size()); ++row) RequestPicture(row);
}

void ResultGrid::RefreshPictures() {
  if (loader_ == nullptr || PictureBox() == picture_box_) return;
  // The pictures shown stay until their new size arrives.
  ForgetPictures();
  RequestPictures();
}

void ResultGrid::ForgetPictures() {
  waiting_.clear();
  if (loader_ != nullptr) loader_->Release(this);
}

void ResultGrid::OnPictureReady(const QString& address, QSize box, const QImage& image) {
  if (box != picture_box_) return;
  const QList<int> rows = waiting_.take(address);
  if (rows.isEmpty()) return;
  const QPixmap picture = QPixmap::fromImage(image);
  for (const int row : rows) {
    // A row rewritten meanwhile with another picture keeps waiting for that one.
    if (PictureAddress(row) == address) cells_->SetPicture(row, 0, picture);
  }
}

void ResultGrid::OnPictureFailed(const QString& address, QSize box) {
  // The cell stays empty.
  if (box == picture_box_) waiting_.remove(address);
}

void ResultGrid::ReportRightButton(QWidget* source, QMouseEvent* event) {
  const QPoint at = source->mapTo(this, event->position().toPoint());
  emit rightButtonPressed(at, event->modifiers());
  event->accept();
}

void ResultGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    ReportRightButton(viewport(), event);
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || cells_->IsFixed(index.row(), index.column())) {
    // Outside the cells or in a fixed cell: the current row stays.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void ResultGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !cells_->IsFixed(index.row(), index.column())) {
      QTableView::mouseDoubleClickEvent(event);
      return;
    }
  }
  mousePressEvent(event);
}

void ResultGrid::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    QTableView::mouseMoveEvent(event);
  } else {
    event->accept();
  }
}

void ResultGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QTableView::mouseReleaseEvent(event);
  } else {
    event->accept();
  }
}

void ResultGrid::focusInEvent(QFocusEvent* event) {
  const bool had_current = currentIndex().isValid();
  QTableView::focusInEvent(event);
  // The view makes its first cell current when it gains the focus; here only a click (or a key
  // that moves the focus cell) makes a row current.
  if (!had_current && currentIndex().isValid()) selectionModel()->clearCurrentIndex();
}

void ResultGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) ApplyRecordWidths();
}

bool ResultGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      ReportRightButton(horizontalHeader()->viewport(), mouse);
      return true;
    }
  }
  return QTableView::eventFilter(watched, event);
}

}  // namespace corvane
