// The windows of the program (those of its window registry): opens each at most once (opening an
// open window restores or activates it), knows which are open, and says when the last one has
// closed. Work that outlives the window that started it (the update check and downloads) is a job
// whose parent is the window set: it is cancelled when the program's windows are gone.
#pragma once

#include <QObject>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/framework/app_context.h"
#include "ui/framework/window_id.h"

namespace corvane {

class UnitWindow;

// What every window's title ends with while the program runs on its sample site (--demo).
inline constexpr std::string_view kDemoTitleMark = "　【示例模式，价格不是真实的】";

// Ends every title `window` shows from now on, busy or idle, with kDemoTitleMark, so that the
// demo's prices are never taken for real ones.
void MarkDemo(QWidget* window);

class WindowSet : public QObject {
  Q_OBJECT
 public:
  // `registry` (its rows in the order of WindowId) must outlive the set.
  WindowSet(AppContext& context, const WindowRegistry& registry, QObject* parent = nullptr);
  ~WindowSet() override;

  AppContext& context() { return context_; }

  // Opens the window by the steps of opening a window (in the demo its title ends with
  // kDemoTitleMark); returns it, or nullptr when it could not be made.
  UnitWindow* Open(WindowId id);
  // The open window `id`, or nullptr.
  UnitWindow* Find(WindowId id) const;
  int OpenCount() const;
  // Every window the set can open, in the order of WindowId.
  std::span<const WindowEntry> entries() const { return registry_.windows; }
  // Opens the price history of `record` beside `asker` (see WindowRegistry).
  void ShowPriceHistory(const ProductRecord& record, const QWidget* asker, int clear_top);

  // Makes the window without showing it or counting it as open, after its created and size
  // changed handlers have run. Throws std::logic_error when it cannot be made.
  std::unique_ptr<UnitWindow> MakePrepared(WindowId id);

 signals:
  // No window of the program is open any more.
  void lastWindowClosed();

 private:
  const WindowEntry& EntryOf(WindowId id) const;
  UnitWindow* Make(WindowId id);
  void Forget(QObject* window);

  AppContext& context_;
  const WindowRegistry& registry_;
  std::vector<UnitWindow*> open_;  // by WindowId; null where closed
};

}  // namespace corvane
