#include "ui/windows/price_history/price_history_place.h"

#include <algorithm>

namespace corvane {

QRect PlaceBeside(const QRect& asker, const QSize& size, const QRect& available, int clear_top) {
  const QSize fitted = size.boundedTo(available.size());
  const int room_right = available.right() - asker.right();
  const int room_left = asker.left() - available.left();
  int left = 0;
  int top = asker.top();
  if (room_right >= fitted.width()) {
    left = asker.right() + 1;
  } else if (room_left >= fitted.width()) {
    left = asker.left() - fitted.width();
  } else {
    // It covers part of the asker: at the screen's edge on the side with more room, and below
    // the band where the user typed the search.
    left = room_right >= room_left ? available.right() + 1 - fitted.width() : available.left();
    top = std::max(top, clear_top);
  }
  // Wholly on the screen: pushed up from the bottom, then down from the top.
  top = std::min(top, available.bottom() + 1 - fitted.height());
  top = std::max(top, available.top());
  left = std::clamp(left, available.left(), available.right() + 1 - fitted.width());
  return QRect(QPoint(left, top), fitted);
}

}  // namespace corvane
