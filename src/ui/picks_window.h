// The Picks window: its layout and navigation. Its search is not wired yet.
#pragma once

#include "ui/search_window.h"

namespace corvane {

class PicksWindow : public SearchWindow {
  Q_OBJECT
 public:
  explicit PicksWindow(WindowSet& windows);
};

}  // namespace corvane
