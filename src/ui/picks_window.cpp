/*
 * Builds the Picks window, giving two buttons and one press event handlers that do nothing.
 */
#include "ui/picks_window.h"

namespace corvane {

PicksWindow::PicksWindow(WindowSet& windows) : SearchWindow(WindowId::kPicks, windows) {
  for (std::string_view button : {"按钮上", "按钮下"}) OnClicked(button, [] {});
  OnLeftPressed("标签搜索", [](int, int, int) {});
}

}  // namespace corvane
