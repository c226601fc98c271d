/*
 * Paints each header section from the model's horizontal header data: the button-face fill, a
 * right and a bottom divider line, then the text in the font, colour and alignment the model gives
 * for that column. Text is cut to the section's width by the grid delegate's helpers.
 */
#include "ui/grid/fixed_row_header.h"

#include <QPainter>

#include "ui/grid/grid_delegate.h"

namespace corvane {

FixedRowHeader::FixedRowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setHighlightSections(false);
  setSectionsMovable(false);
  // A minimum of 0 lets the user drag a column down to no width at all.
  setMinimumSectionSize(0);
}

void FixedRowHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  if (!rect.isValid() || model() == nullptr) return;
  // save and restore bracket the clip, font and pen changes, so the next section starts from the
  // painter's state before this one.
  painter->save();
  painter->setClipRect(rect, Qt::IntersectClip);
  painter->fillRect(rect, palette().color(QPalette::Button));
  // The divider, so the user sees where to drag a column's width.
  painter->setPen(palette().color(QPalette::Mid));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());

  const auto role = [&](int r) { return model()->headerData(logical_index, Qt::Horizontal, r); };
  const QString text = role(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    const QVariant font = role(Qt::FontRole);
    if (font.isValid()) painter->setFont(font.value<QFont>());
    const QVariant colour = role(Qt::ForegroundRole);
    // The model's foreground is used when set, with black when it gives none.
    painter->setPen(colour.isValid() ? colour.value<QColor>() : QColor(Qt::black));
    // TextSingleLine is added to the model's alignment, so newlines in the text never spread it
    // over several lines.
    const int alignment = role(Qt::TextAlignmentRole).toInt() | Qt::TextSingleLine;
    painter->drawText(CellTextRect(rect), alignment,
                      FittedCellText(text, painter->font(), rect.width()));
  }
  painter->restore();
}

}  // namespace corvane
