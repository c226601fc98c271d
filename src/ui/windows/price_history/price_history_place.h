// Where the price-history window opens: beside the window that asked for it, on the screen.
#pragma once

#include <QRect>

namespace corvane {

// The outer rectangle for a window of outer size `size` opened by the window whose outer
// rectangle is `asker`, within `available` (the screen less its panels): right of the asker
// where it fits, else left of it, else over the side with more room, kept below `clear_top`
// (the asker's search band, which stays in view) where the height allows. Top edge level with
// the asker's where it fits; always wholly inside `available`, shrunk to it when larger.
QRect PlaceBeside(const QRect& asker, const QSize& size, const QRect& available, int clear_top);

}  // namespace corvane
