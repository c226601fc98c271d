// The base of the program's windows: builds the window from its unit table, finds units by name
// once (a window keeps the ones its code uses as typed members), binds handlers by unit name,
// raises the window events in their order (created, then size changed, before the first show),
// closes on Esc, and keeps the window's placement rules.
#pragma once

#include <QMenu>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "ui/framework/unit_builder.h"
#include "ui/framework/unit_plan.h"

class QScrollArea;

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
  // Every unit and menu as built; its Find and FindMenu ask whether the window has one.
  const UnitSet& units() const { return units_; }
  // The unit named `name` as a T. Throws std::logic_error naming the window, the unit and the kind
  // T when the table has no such unit or makes it of another kind. Windows call it while they are
  // made, so that a wrong name or kind fails at once.
  template <typename T>
  T* Require(std::string_view name) const {
    const char* kind = T::staticMetaObject.className();
    QWidget* widget = RequireBuilt(name, kind).widget;
    if (auto* unit = qobject_cast<T*>(widget)) return unit;
    ThrowWrongKind(name, kind, *widget);
  }
  // The popup menu under the hidden title item `title`. Throws std::logic_error naming the window
  // and the menu when the table has none.
  QMenu* RequireMenu(std::string_view title) const;
  // The table row that `unit` was made from. Throws std::logic_error when it is no unit of this
  // window.
  const UnitPlan& RowOf(const QWidget* unit) const;

  // The client size that gives the window its stored outer size.
  QSize StoredClientSize() const;

  // Raises created, then size changed (where the window binds them). Runs once; call it before
  // the window is first shown.
  void Prepare();
  // Shows the window at its placement (maximized over the work area, or centred at its outer
  // size) and makes it the active window.
  void ShowAtPlacement();
  // Places the window within `area` (a screen's work area, outer rectangle): a maximized window
  // covers it; a centred one stands in its middle at its stored size, or, where that is larger
  // than `area`, at the size of `area` with its units in a scroll area, so that every unit can
  // still be reached.
  void FitInto(const QRect& area);
  // The scroll area that holds the units of a window larger than its screen; nullptr otherwise.
  QScrollArea* scroller() const { return scroller_; }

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
  void OnMenuItem(std::string_view menu, std::string_view item, std::function<void()> handler);
  // The unit named `name` as a T whose table row binds `event` (`event_words` names it), for a
  // binding of a unit kind this class does not know (the grid's, in the search windows).
  template <typename T>
  T* RequireBound(std::string_view name, UnitEvent event, const char* event_words) const {
    T* unit = Require<T>(name);
    if ((RowOf(unit).events & event) == 0) ThrowUnbound(name, event_words);
    return unit;
  }
  // Tells eventHandled that a handler runs (`entry` says which).
  void Log(const QString& entry) { emit eventHandled(entry); }

  // Where `unit` stands at the stored size (its table place), for size changed handlers. Throws
  // std::logic_error when it is no unit of this window.
  QRect StoredGeometry(const QWidget* unit) const;

  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The unit named `name`; throws std::logic_error naming it and `kind` when there is none.
  const BuiltUnit& RequireBuilt(std::string_view name, const char* kind) const;
  [[noreturn]] void ThrowWrongKind(std::string_view name, const char* kind,
                                   const QWidget& made) const;
  [[noreturn]] void ThrowUnbound(std::string_view name, const char* event_words) const;
  // The window as its error messages name it: its title in quotes.
  std::string Named() const;
  void RestoreToStoredPlace();

  // Moves the units into a scroll area of the window's size (once).
  void ScrollUnits();

  const WindowPlan& plan_;
  UnitSet units_;
  QScrollArea* scroller_ = nullptr;
  bool prepared_ = false;
  bool closing_ = false;
  QSize reported_size_;
};

}  // namespace corvane
