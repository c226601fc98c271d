// Draws one grid cell: white or button-face background, the selection and focus-cell colours,
// pictures in their column's mode, one line of text in the cell's colour, font and alignment.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace corvane {

inline const QColor kSelectedBackground{51, 153, 255};
inline const QColor kSelectedText{0, 0, 255};

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace corvane
