/*
 * Paints each grid cell and decides its tooltip, using FittedCellText for both, so that a tooltip
 * appears only when the painted text is cut. A cell is painted in layers: the background, the
 * model's picture, one line of text, and last a black frame around the view's current cell.
 */
#include "ui/grid/grid_delegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include "ui/grid/picture_mode.h"
#include "ui/grid/record_model.h"

namespace corvane {
namespace {

// A painter whose widget is not an item view never has a focus cell.
bool IsFocusCell(const QStyleOptionViewItem& option, const QModelIndex& index) {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  return view != nullptr && view->currentIndex() == index;
}

}  // namespace

QString FittedCellText(const QString& text, const QFont& font, int width) {
  // Both margins come off the width: a 64-pixel column leaves 60 pixels for text.
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, width - 2 * kCellTextMargin);
}

QRect CellTextRect(const QRect& cell) {
  return cell.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const QRect cell = option.rect;
  const bool focus = IsFocusCell(option, index);
  // The focus cell outranks selection, so it keeps a white background and black text inside the
  // selected row.
  const bool selected = !focus && (option.state & QStyle::State_Selected);

  painter->save();
  painter->setClipRect(cell, Qt::IntersectClip);
  painter->fillRect(cell, selected ? kSelectedBackground : QColor(Qt::white));

  const QPixmap picture = index.data(RecordModel::kPictureRole).value<QPixmap>();
  DrawPicture(*painter, cell, picture, PictureMode::kFitted);

  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
    if (selected) colour = kSelectedText;
    if (focus) colour = Qt::black;
    painter->setPen(colour);
    const auto alignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::TextSingleLine;
    painter->drawText(CellTextRect(cell), static_cast<int>(alignment),
                      FittedCellText(text, painter->font(), cell.width()));
  }

  if (focus) {
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    // The rectangle is drawn one pixel in from the right and bottom, so the 1-pixel frame stays
    // inside the clip.
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  const QString whole = index.data(Qt::ToolTipRole).toString();
  // Text counts as cut when it is elided by the width, or when the tooltip text, with its line
  // breaks removed, differs from the shown text, as it does when the model shortened the shown
  // text.
  const bool cut = FittedCellText(text, option.font, option.rect.width()) != text ||
                   QString(whole).remove(QLatin1Char('\n')) != text;
  if (text.isEmpty() || whole.isEmpty() || !cut) {
    QToolTip::hideText();
    // Returning true consumes the event, so no default tooltip shows.
    return true;
  }
  QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
  return true;
}

}  // namespace corvane
