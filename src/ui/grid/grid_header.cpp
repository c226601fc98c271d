#include "ui/grid/grid_header.h"

#include <QPainter>

#include "ui/grid/grid_delegate.h"

namespace corvane {

GridHeader::GridHeader(bool fixed, int height, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), fixed_(fixed) {
  setSectionsClickable(false);
  setHighlightSections(false);
  setSectionsMovable(false);
  setMinimumSectionSize(0);
  setFixedHeight(height);
  // Column widths can be dragged at the dividers of a fixed header only.
  setSectionResizeMode(fixed ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  if (!rect.isValid() || model() == nullptr) return;
  painter->save();
  painter->setClipRect(rect, Qt::IntersectClip);
  painter->fillRect(rect, fixed_ ? palette().color(QPalette::Button) : QColor(Qt::white));
  if (fixed_) {
    // The divider, so the user sees where to drag a column's width.
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  }
  const QString text = model()->headerData(logical_index, Qt::Horizontal).toString();
  if (!text.isEmpty()) {
    painter->setPen(QColor(Qt::black));
    painter->drawText(CellTextRect(rect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      FittedCellText(text, painter->font(), rect.width()));
  }
  painter->restore();
}

}  // namespace corvane
