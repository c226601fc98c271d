// The grid's fixed row 0, shown as the view's column header: it stays in view while the rows
// scroll, is drawn on the button-face colour, is never selected, and its column dividers can be
// dragged to change column widths.
#pragma once

#include <QHeaderView>

namespace corvane {

class FixedRowHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit FixedRowHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
};

}  // namespace corvane
