/*
 * Shows a page of records in a table view over a RecordModel, and lets only left clicks select
 * while right presses are reported to the window. Column widths are kept in widths_ at their
 * kRecordGridWidth size and reapplied when the grid's width changes, the growing column taking the
 * extra. Pictures go from ShowRecords or RewriteRow through RequestPictures to the loader and back
 * through OnPictureReady into the model; answers for any box but the current one are dropped. A
 * picture-column resize restarts a single-shot timer that asks again at the new size.
 */
#include "ui/grid/result_grid.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "ui/grid/grid_delegate.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/record_model.h"
#include "ui/pictures/picture_loader.h"

namespace corvane {
namespace {

// How long the picture column must keep its size before its pictures are asked for at the new
// size.
constexpr int kPictureRefreshDelayMs = 150;

// The first picture column wins; in the current table that is column 0.
std::optional<int> FirstPictureColumn(std::span<const GridColumn> columns) {
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (columns[column].kind == CellKind::kPicture) return static_cast<int>(column);
  }
  return std::nullopt;
}

}  // namespace

ResultGrid::ResultGrid(GridSettings settings, QWidget* parent)
    : QTableView(parent),
      settings_(settings),
      model_(new RecordModel(RecordColumns(), this)),
      refresh_timer_(new QTimer(this)) {
  setModel(model_);
  setItemDelegate(new GridDelegate(this));
  setHorizontalHeader(new GridHeader(settings.fixed_header_row, settings.row_height, this));
  // The filter lets right presses on the header raise the window's menu too; see eventFilter.
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(settings.row_height);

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

  // Widths start from the column table; resizeEvent reapplies them, with any extra width, once the
  // grid's width changes.
  for (const GridColumn& column : RecordColumns()) widths_.push_back(column.width);
  ApplyWidths();

  refresh_timer_->setSingleShot(true);
  refresh_timer_->setInterval(kPictureRefreshDelayMs);
  connect(refresh_timer_, &QTimer::timeout, this, &ResultGrid::RefreshPictures);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int pixels) {
            // Each resize of the picture column restarts the timer, so a drag leads to one refresh
            // 150 ms after it stops.
            if (column == FirstPictureColumn(RecordColumns())) refresh_timer_->start();
            // Widths the grid sets itself are skipped; only drags become a column's own width.
            if (!applying_widths_) KeepColumnWidth(column, pixels);
          });
}

ResultGrid::~ResultGrid() {
  // Unsetting the loader asks it to release this grid's requests and disconnects its signals
  // before the grid goes.
  SetPictureLoader(nullptr);
}

void ResultGrid::SetPictureLoader(PictureLoader* loader) {
  // Setting the same loader again does nothing, so requests already made are kept.
  if (loader_ == loader) return;
  // This runs before loader_ changes, so the old loader is the one told to release this grid's
  // requests.
  ForgetPictures();
  for (const auto& connection : loader_connections_) disconnect(connection);
  loader_connections_.clear();
  loader_ = loader;
  if (loader == nullptr) return;
  loader_connections_ = {
      connect(loader, &PictureLoader::pictureReady, this, &ResultGrid::OnPictureReady),
      connect(loader, &PictureLoader::pictureFailed, this, &ResultGrid::OnPictureFailed)};
  // The new loader is asked for the current page's pictures.
  RequestPictures();
}

void ResultGrid::ShowRecords(std::vector<ProductRecord> records) {
  // Requests for the old page are released before the model's addresses change.
  ForgetPictures();
  selectionModel()->clear();
  model_->SetRecords(std::move(records));
  scrollToTop();
  RequestPictures();
}

std::optional<std::pair<int, ProductRecord>> ResultGrid::CurrentRecord() const {
  const QModelIndex current = currentIndex();
  // Also guards against a current index past the last row.
  if (!current.isValid() || current.row() >= RecordCount()) return std::nullopt;
  return std::pair(current.row(), model_->Records()[static_cast<std::size_t>(current.row())]);
}

void ResultGrid::RewriteRow(int row, const ProductRecord& record) {
  if (!model_->Rewrite(row, record)) return;
  // A new picture address is asked for; one already asked for or shown is not asked again.
  RequestPictures();
}

bool ResultGrid::MarkFailure(int row, Field field, const QString& words) {
  return model_->Mark(row, field, words);
}

int ResultGrid::RecordCount() const {
  return model_->rowCount();
}

std::optional<Field> ResultGrid::FieldAt(QPoint at) const {
  // `at` is in grid coordinates, while columnAt takes a viewport x, which is offset by the frame.
  const int column = columnAt(viewport()->mapFrom(this, at).x());
  if (column < 0 || column >= model_->columnCount()) return std::nullopt;
  return RecordColumns()[static_cast<std::size_t>(column)].field;
}

int ResultGrid::ExtraWidth() const {
  // For example, a 1000-pixel grid gives 106, and ApplyWidths widens the name column from 314 to
  // 420.
  return std::max(0, width() - kRecordGridWidth);
}

void ResultGrid::ApplyWidths() {
  // The flag keeps the sectionResized handler from storing these widths as if they were drags.
  applying_widths_ = true;
  for (int column = 0; column < model_->columnCount(); ++column) {
    const bool grows = RecordColumns()[static_cast<std::size_t>(column)].takes_extra_width;
    setColumnWidth(column, widths_[static_cast<std::size_t>(column)] + (grows ? ExtraWidth() : 0));
  }
  applying_widths_ = false;
}

void ResultGrid::KeepColumnWidth(int column, int pixels) {
  if (column < 0 || column >= static_cast<int>(widths_.size())) return;
  // The growing column's own width is what it has at kRecordGridWidth.
  const bool grows = RecordColumns()[static_cast<std::size_t>(column)].takes_extra_width;
  // For example, the name column dragged to 400 in a 1000-pixel grid keeps 294 as its own; a
  // result below zero is stored as 0.
  widths_[static_cast<std::size_t>(column)] = std::max(0, pixels - (grows ? ExtraWidth() : 0));
}

QSize ResultGrid::PictureBox() const {
  const std::optional<int> column = FirstPictureColumn(RecordColumns());
  if (!column) return {};
  // Each side is at least 1, so the box is never empty, even for a zero-width column.
  return QSize(std::max(1, columnWidth(*column)), std::max(1, settings_.row_height));
}

void ResultGrid::RequestPictures(bool also_shown) {
  // The box is recorded even without a loader, so OnPictureReady and RefreshPictures compare
  // against the size last asked for.
  picture_box_ = PictureBox();
  if (loader_ == nullptr) return;
  for (const QString& address : model_->PictureAddresses()) {
    // Addresses already asked for are always skipped; ones already shown are skipped unless
    // `also_shown` is set.
    if (waiting_.contains(address) || (!also_shown && model_->HasPicture(address))) continue;
    // A picture the loader already holds at this box is shown at once, with no request.
    if (const std::optional<QImage> image = loader_->Cached(address, picture_box_)) {
      model_->SetPicture(address, QPixmap::fromImage(*image));
      continue;
    }
    waiting_.insert(address);
    loader_->Request(address, picture_box_, this);
  }
}

void ResultGrid::RefreshPictures() {
  // Nothing happens when the box is unchanged, as after a drag that ends at the old width.
  if (loader_ == nullptr || PictureBox() == picture_box_) return;
  // The pictures shown stay until their new size arrives.
  ForgetPictures();
  RequestPictures(/*also_shown=*/true);
}

void ResultGrid::ForgetPictures() {
  waiting_.clear();
  if (loader_ != nullptr) loader_->Release(this);
}

void ResultGrid::OnPictureReady(const QString& address, QSize box, const QImage& image) {
  // Answers for another box, or for an address no longer waited for, are dropped.
  if (box != picture_box_ || !waiting_.remove(address)) return;
  model_->SetPicture(address, QPixmap::fromImage(image));
}

// A failure stops the wait on the address, so a later RequestPictures asks for it again.
void ResultGrid::OnPictureFailed(const QString& address, QSize box) {
  // The cell stays empty.
  if (box == picture_box_) waiting_.remove(address);
}

void ResultGrid::ReportRightButton(QWidget* source, QMouseEvent* event) {
  // The point is mapped to grid coordinates, the ones FieldAt expects.
  const QPoint at = source->mapTo(this, event->position().toPoint());
  emit rightButtonPressed(at, event->modifiers());
  event->accept();
}

void ResultGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The row menu acts on the row under the cursor: it becomes current, the cell under the
    // cursor its focus cell. Below the rows the current row stays.
    const QModelIndex index = indexAt(event->position().toPoint());
    setFocus(Qt::MouseFocusReason);
    if (index.isValid()) {
      // As a left click does, without scrolling: the menu belongs where the user clicked.
      const bool scrolls = hasAutoScroll();
      setAutoScroll(false);
      setCurrentIndex(index);
      setAutoScroll(scrolls);
    }
    ReportRightButton(viewport(), event);
    return;
  }
  // Other buttons are swallowed, so the base view never selects on them.
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  if (!indexAt(event->position().toPoint()).isValid()) {
    // Outside the cells: the current row stays.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void ResultGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  // Double clicks with other buttons, or outside the cells, go through the press path, so a right
  // double click still raises the menu.
  mousePressEvent(event);
}

void ResultGrid::mouseMoveEvent(QMouseEvent* event) {
  // Only a left drag reaches the view, so hovering or right-dragging never changes the selection.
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
  // A change of height alone leaves the column widths as they are.
  if (event->size().width() != event->oldSize().width()) ApplyWidths();
}

bool ResultGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only right presses are consumed; left presses keep the header's own handling, such as
    // dragging dividers.
    if (mouse->button() == Qt::RightButton) {
      ReportRightButton(horizontalHeader()->viewport(), mouse);
      return true;
    }
  }
  return QTableView::eventFilter(watched, event);
}

}  // namespace corvane
