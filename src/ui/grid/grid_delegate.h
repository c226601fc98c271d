// Draws one grid cell: white or button-face background, the selection and focus-cell colours,
// pictures in their column's mode, one line of text in the cell's colour, font and alignment.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

namespace corvane {

inline const QColor kSelectedBackground{51, 153, 255};
inline const QColor kSelectedText{0, 0, 255};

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
};

}  // namespace corvane
