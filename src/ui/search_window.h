// What the four search windows share: the navigation strip, the keyword band, and units that
// follow the window's size.
#pragma once

#include <string_view>

#include "text/text.h"
#include "ui/unit_window.h"
#include "ui/window_set.h"

namespace corvane {

class SearchWindow : public UnitWindow {
  Q_OBJECT
 public:
  SearchWindow(WindowId id, WindowSet& windows, const GridFactory& make_grid = {});

  // True when 按钮搜索 starts a search on this window.
  virtual bool HasSearch() const { return false; }

 signals:
  // A search's answer is on the window (screenshots wait for it).
  void searchShown();

 protected:
  // 按钮搜索 was clicked.
  virtual void Search() {}

  WindowSet& windows() { return windows_; }
  const AppContext& context() const { return windows_.context(); }
  // The keyword box's text (GBK).
  Text Keyword() const;
  // A message box over this window.
  void Message(const QString& title, const QString& body);

  // How a unit follows the window's size from its stored place: the grid grows with the window,
  // the navigation strip keeps to its right, a status line keeps to its bottom.
  enum class Follow { kGrow, kRight, kBottom };
  void FollowSize(std::string_view unit, Follow follow);

 private:
  WindowSet& windows_;
};

}  // namespace corvane
