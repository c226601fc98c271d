// The base of the program's windows: builds the window from its unit table, binds handlers by unit
// name, raises the window events in their order (created, then size changed, before the first
// show), closes on Esc, and keeps the window's placement rules.
#pragma once

#include <QMenu>
#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "ui/framework/unit_builder.h"
#include "ui/framework/unit_plan.h"

namespace corvane {

// The frame and title bar that a window's outer size includes; the client area is the rest.
inline constexpr QMargins kFrameEstimate{5, 31, 5, 5};

class UnitWindow : public QWidget {
  Q_OBJECT
 public:
  // Builds the window hidden, at its stored size, with its units in their initial state. Throws
  // std::logic_error on a table the builder cannot make.
  UnitWindow(const WindowPlan& plan, const GridFactory& make_grid);

  const WindowPlan& plan() const { return plan_; }
  const UnitSet& units() const { return units_; }
  // The unit named `name` as a T, or nullptr when there is none of that kind.
  template <typename T>
  T* Unit(std::string_view name) const {
    const BuiltUnit* unit = units_.Find(name);
    return unit == nullptr ? nullptr : qobject_cast<T*>(unit->widget);
  }
  // The popup menu under the hidden title item `title`, or nullptr.
  QMenu* Menu(std::string_view title) const;

  // The client size that gives the window its stored outer size.
  QSize StoredClientSize() const;

  // Raises created, then size changed (where the window binds them). Runs once; call it before
  // the window is first shown.
  void Prepare();
  // Shows the window at its placement (maximized over the work area, or centred at its outer
  // size) and makes it the active window.
  void ShowAtPlacement();

 signals:
  // A window or unit event reached its handler ("created", "size changed", "shown", "clicked
  // 按钮搜索", ..., "about to be destroyed"); emitted just before the handler runs.
  void eventHandled(const QString& event);
  // The window has been closed; it is destroyed next.
  void closed();

 protected:
  virtual void OnCreated() {}
  virtual void OnSizeChanged() {}
  virtual void OnAboutToBeDestroyed() {}

  // Binds a handler to an event that the unit's table row names; binding any other is a
  // programming error (std::logic_error).
  void OnClicked(std::string_view unit, std::function<void()> handler);
  void OnContentChanged(std::string_view unit, std::function<void()> handler);
  void OnLeftPressed(std::string_view unit, std::function<void()> handler);
  // `handler` takes where the grid was pressed, from its top-left corner.
  void OnRightPressed(std::string_view unit, std::function<void(QPoint at)> handler);
  void OnMenuItem(std::string_view menu, std::string_view item, std::function<void()> handler);

  // Where a unit stands at the stored size (its table place), for size changed handlers.
  QRect StoredGeometry(std::string_view unit) const;

  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const BuiltUnit& Bound(std::string_view unit, UnitEvent event) const;
  void Log(const QString& entry) { emit eventHandled(entry); }
  void RestoreToStoredPlace();

  const WindowPlan& plan_;
  UnitSet units_;
  bool prepared_ = false;
  bool closing_ = false;
  QSize reported_size_;
};

}  // namespace corvane
