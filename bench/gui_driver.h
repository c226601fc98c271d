// What the window measures share: a program's windows set up as the desktop program sets them
// up (against a sample site that is already running), a watchdog on the user-interface thread
// that runs its event loop until a condition holds, and the steps a user takes in the product
// search window.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "net/transfer_engine.h"
#include "ui/framework/app_context.h"
#include "ui/framework/window_set.h"
#include "ui/grid/grid_columns.h"
#include "ui/grid/record_model.h"
#include "ui/grid/result_grid.h"
#include "ui/pictures/picture_loader.h"
#include "ui/program/desktop_program.h"
#include "ui/program/window_registry.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane::bench {

inline constexpr int kTimeoutMs = 60'000;

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A timer on the user-interface thread that fires every millisecond: the longest gap between
// two ticks is the longest time the thread did not return to its event loop (wall time, and the
// thread's own processor time in that gap, which a busy machine's preemption does not inflate).
class Watchdog {
 public:
  Watchdog() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    last_wall_ = 0;
    last_cpu_ = ThreadCpuMs();
    timer_.start();
  }
  // Runs the event loop until `done` holds (checked every tick); false after the time-out.
  bool RunUntil(std::function<bool()> done, int timeout_ms = kTimeoutMs) {
    done_ = std::move(done);
    QEventLoop loop;
    loop_ = &loop;
    QTimer::singleShot(timeout_ms, &loop, [&loop] { loop.exit(1); });
    if (done_()) return true;
    const bool ok = loop.exec() == 0;
    loop_ = nullptr;
    return ok;
  }
  double Elapsed() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
  double MaxWallGap() const { return max_wall_; }
  double MaxCpuGap() const { return max_cpu_; }
  void ResetMaxima() { max_wall_ = max_cpu_ = 0; }

 private:
  void Tick() {
    const double wall = Elapsed();
    const double cpu = ThreadCpuMs();
    max_wall_ = std::max(max_wall_, wall - last_wall_);
    max_cpu_ = std::max(max_cpu_, cpu - last_cpu_);
    last_wall_ = wall;
    last_cpu_ = cpu;
    if (loop_ != nullptr && done_ && done_()) loop_->exit(0);
  }

  QTimer timer_;
  QElapsedTimer clock_;
  double last_wall_ = 0;
  double last_cpu_ = 0;
  double max_wall_ = 0;
  double max_cpu_ = 0;
  std::function<bool()> done_;
  QEventLoop* loop_ = nullptr;
};

// Notes the first paint of one window: a user sees the window, and can search in it, only after.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) { window->installEventFilter(this); }
  bool seen() const { return seen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) seen_ = true;
    return false;
  }

 private:
  QWidget* window_;
  bool seen_ = false;
};

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS").
inline long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return 0;
}

// The windows with what the desktop program gives them, every host at `base`; `ca_file`, when
// not empty, is the one certificate file trusted (the sample site's own over https).
struct Program {
  explicit Program(const std::string& base, const std::string& ca_file = {}) {
    context.config.taobao_base = base;
    context.config.coupon_root = base;
    context.config.fetch.no_proxy = "127.0.0.1";
    context.config.fetch.ca_file = ca_file;
    context.transfers = &engine;
    context.show_message = [](QWidget*, const QString& title, const QString& body) {
      std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(body));
    };
    context.open_url = [](const QUrl&, OpenFailed) {};
    pictures = std::make_unique<PictureLoader>(engine, context.config.fetch);
    context.pictures = pictures.get();
    windows = std::make_unique<WindowSet>(context, ProgramWindows());
  }
  ~Program() {
    windows.reset();
    pictures.reset();
  }
  TaobaoWindow* Taobao() { return qobject_cast<TaobaoWindow*>(windows->Open(WindowId::kTaobao)); }

  TransferEngine engine;
  AppContext context;
  std::unique_ptr<PictureLoader> pictures;
  std::unique_ptr<WindowSet> windows;
};

// Opens the product search window of `program`, starts `watchdog` and runs it until the window
// has painted once, as a user waits for it. Returns the window; nullptr when it did not open or
// never painted.
inline TaobaoWindow* PaintedTaobao(Program& program, Watchdog& watchdog) {
  TaobaoWindow* window = program.Taobao();
  if (window == nullptr) return nullptr;
  FirstPaint painted(window);
  watchdog.Start();
  return watchdog.RunUntil([&painted] { return painted.seen(); }) ? window : nullptr;
}

inline bool FullGrid(ResultGrid* grid) {
  if (grid->RecordCount() == 0) return false;
  const int pictures = ColumnOf(RecordColumns(), Field::kImageUrl).value();
  for (int row = 0; row < grid->RecordCount(); ++row) {
    if (grid->model()->index(row, pictures).data(RecordModel::kPictureRole).isNull()) return false;
  }
  return true;
}

// Searches `keyword` in the window; true once every row shows its picture.
inline bool SearchToFullGrid(TaobaoWindow* window, Watchdog& watchdog, const QString& keyword,
                             int* records) {
  ResultGrid* grid = window->grid();
  window->Require<QLineEdit>(band_units::kKeyword)->setText(keyword);
  window->Require<QPushButton>(band_units::kSearch)->click();
  const bool ok = watchdog.RunUntil([window, grid] { return !window->busy() && FullGrid(grid); });
  *records = grid->RecordCount();
  return ok;
}

// The row menu's 查询全部商品优惠券 (the coupons of every row); nullptr when it is missing.
inline QAction* LookUpAllAction(TaobaoWindow* window) {
  for (QAction* action : window->RequireMenu(taobao_units::kPriceMenu)->actions()) {
    if (action->text() == QStringLiteral("查询全部商品优惠券")) return action;
  }
  return nullptr;
}

// True once the status line says that the look-up of every row has ended.
inline bool LookUpsEnded(TaobaoWindow* window) {
  return window->Require<QLabel>(band_units::kStatus)
      ->text()
      .startsWith(QStringLiteral("全部商品优惠券查询完成"));
}

// The main of a window measure: sets the process up as the desktop program does, checks that
// the arguments after the program's name number from `least` to `most` (else prints `usage` and
// returns 2) and returns what `measure` returns for them.
inline int RunMeasure(int argc, char** argv, qsizetype least, qsizetype most, const char* usage,
                      const std::function<int(const QStringList&)>& measure) {
  const std::unique_ptr<QApplication> app = MakeApplication(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() < least || args.size() > most) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
  }
  return measure(args);
}

}  // namespace corvane::bench
