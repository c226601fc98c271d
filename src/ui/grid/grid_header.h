// The grid's header: the column headers above the rows, staying in view while the rows scroll and
// never selected. A fixed header is drawn on the button-face colour with column dividers, at which
// the user drags column widths; an ordinary one is drawn on white like the rows, with no dividers.
#pragma once

#include <QHeaderView>

namespace corvane {

class GridHeader : public QHeaderView {
  Q_OBJECT
 public:
  GridHeader(bool fixed, int height, QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

 private:
  bool fixed_;
};

}  // namespace corvane
