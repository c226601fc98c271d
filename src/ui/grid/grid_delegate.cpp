#include "ui/grid/grid_delegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "ui/grid/grid_cells.h"

namespace corvane {
namespace {

bool IsFocusCell(const QStyleOptionViewItem& option, const QModelIndex& index) {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  return view != nullptr && view->currentIndex() == index;
}

}  // namespace

QString FittedCellText(const QString& text, const QFont& font, int width) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, width - 2 * kCellTextMargin);
}

QRect CellTextRect(const QRect& cell) {
  return cell.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const auto* cells = qobject_cast<const GridCells*>(index.model());
  if (cells == nullptr) return;
  const QRect cell = option.rect;
  const bool fixed = index.data(GridCells::kFixedRole).toBool();
  const bool focus = !fixed && IsFocusCell(option, index);
  const bool selected = !fixed && !focus && (option.state & QStyle::State_Selected);

  painter->save();
  painter->setClipRect(cell, Qt::IntersectClip);
  QColor background = Qt::white;
  if (fixed) background = option.palette.color(QPalette::Button);
  if (selected) background = kSelectedBackground;
  painter->fillRect(cell, background);

  const QPixmap picture = index.data(GridCells::kPictureRole).value<QPixmap>();
  DrawPicture(*painter, cell, picture, cells->ModeOf(index.column()));

  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
    if (selected) colour = kSelectedText;
    if (focus) colour = Qt::black;
    const QVariant font = index.data(Qt::FontRole);
    if (font.isValid()) painter->setFont(font.value<QFont>());
    painter->setPen(colour);
    const auto alignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::TextSingleLine;
    painter->drawText(CellTextRect(cell), static_cast<int>(alignment),
                      FittedCellText(text, painter->font(), cell.width()));
  }

  if (focus) {
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

}  // namespace corvane
