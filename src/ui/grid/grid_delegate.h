// Draws one grid cell: the white background, the selection and focus-cell colours, a picture
// fitted to its cell, one line of text in the cell's colour; and a cell whose text is cut shows
// its whole text as a tooltip.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

namespace corvane {

// The selected row: its bright blue, and text that reads on it (contrast 7:1).
inline const QColor kSelectedBackground{51, 153, 255};
inline const QColor kSelectedText{0, 0, 0};

// Space between a cell's left or right edge and its text.
inline constexpr int kCellTextMargin = 2;

// What a cell `width` pixels wide shows of `text` in `font`: all of it where it fits between
// the margins, else its start and "…", so that a cut is always seen.
QString FittedCellText(const QString& text, const QFont& font, int width);
// The part of `cell` the text is drawn in.
QRect CellTextRect(const QRect& cell);

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // A tooltip over a cell whose text is cut (by the column's width or by the length a cell
  // shows): the whole text. Over any other cell, none.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace corvane
