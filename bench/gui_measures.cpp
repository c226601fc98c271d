// Drives the real windows on the offscreen platform against a sample site that is already
// running (its base address on the command line), for the measures of run.sh:
//   gui_measures flow BASE     search to full grid, then the coupons of every row; beside them
//                              the same requests one after another; the longest stretch the
//                              user-interface thread stayed away from its event loop (the
//                              window's opening and the first search apart)
//   gui_measures memory BASE   all five windows open, searches of 44 pictures; peak memory
// Prints "name value" lines (milliseconds, kilobytes).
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
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "net/fetch.h"
#include "net/transfer_engine.h"
#include "results/result_grid.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "ui/app_context.h"
#include "ui/gui_process.h"
#include "ui/picture_loader.h"
#include "ui/taobao_window.h"
#include "ui/window_set.h"

namespace corvane {
namespace {

constexpr int kTimeoutMs = 60'000;

double ThreadCpuMs() {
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
  bool RunUntil(std::function<bool()> done) {
    done_ = std::move(done);
    QEventLoop loop;
    loop_ = &loop;
    QTimer::singleShot(kTimeoutMs, &loop, [&loop] { loop.exit(1); });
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

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return 0;
}

struct Program {
  explicit Program(const std::string& base) {
    context.config.taobao_base = base;
    context.config.coupon_root = base;
    context.config.fetch.no_proxy = "127.0.0.1";
    context.transfers = &engine;
    context.show_message = [](QWidget*, const QString& title, const QString& body) {
      std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(body));
    };
    context.open_url = [](const QUrl&) { return true; };
    pictures = std::make_unique<PictureLoader>(engine, context.config.fetch);
    context.pictures = pictures.get();
    windows = std::make_unique<WindowSet>(context);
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

bool FullGrid(ResultGrid* grid) {
  if (grid->RecordCount() == 0) return false;
  for (int row = 1; row <= grid->RecordCount(); ++row) {
    if (!grid->HasCellPicture(row, 0)) return false;
  }
  return true;
}

// Searches `keyword` in the window; true once every row shows its picture.
bool SearchToFullGrid(TaobaoWindow* window, Watchdog& watchdog, const QString& keyword,
                      int* records) {
  ResultGrid* grid = window->grid();
  window->Unit<QLineEdit>("编辑框关键字")->setText(keyword);
  window->Unit<QPushButton>("按钮搜索")->click();
  const bool ok = watchdog.RunUntil([window, grid] { return !window->busy() && FullGrid(grid); });
  *records = grid->RecordCount();
  return ok;
}

int Flow(const std::string& base) {
  Program program(base);
  TaobaoWindow* window = program.Taobao();
  if (window == nullptr) return 1;
  FirstPaint painted(window);
  Watchdog watchdog;
  watchdog.Start();
  // The window's opening (its first paint above all) is reported apart, and the first search
  // starts after it, as a user's does.
  if (!watchdog.RunUntil([&painted] { return painted.seen(); })) return 1;
  std::printf("open_busy_wall_ms %.1f\nopen_busy_cpu_ms %.1f\n", watchdog.MaxWallGap(),
              watchdog.MaxCpuGap());
  watchdog.ResetMaxima();
  // A first search warms what a user's earlier searches would have (fonts, connections); its
  // longest busy stretch is reported apart.
  int records = 0;
  if (!SearchToFullGrid(window, watchdog, QStringLiteral("warm"), &records)) return 1;
  std::printf("first_busy_wall_ms %.1f\nfirst_busy_cpu_ms %.1f\n", watchdog.MaxWallGap(),
              watchdog.MaxCpuGap());
  watchdog.ResetMaxima();

  double start = watchdog.Elapsed();
  if (!SearchToFullGrid(window, watchdog, QStringLiteral("bench"), &records)) return 1;
  std::printf("search_ms %.1f\nrecords %d\n", watchdog.Elapsed() - start, records);

  auto* status = window->Unit<QLabel>("标签状态");
  QAction* all = nullptr;
  for (QAction* action : window->Menu("查优惠价")->actions()) {
    if (action->text() == QStringLiteral("查询全部商品优惠券")) all = action;
  }
  if (all == nullptr) return 1;
  start = watchdog.Elapsed();
  all->trigger();
  if (!watchdog.RunUntil([status] {
        return status->text().startsWith(QStringLiteral("全部商品优惠券查询完成"));
      })) {
    return 1;
  }
  std::printf("lookup_ms %.1f\n", watchdog.Elapsed() - start);
  std::printf("busy_wall_ms %.1f\nbusy_cpu_ms %.1f\n", watchdog.MaxWallGap(), watchdog.MaxCpuGap());
  if (status->text().contains(QStringLiteral("失败"))) {
    std::fprintf(stderr, "%s\n", qPrintable(status->text()));
    return 1;
  }

  // The same requests one after another, through the same fetch code.
  const SourceConfig& config = program.context.config;
  QElapsedTimer serial;
  serial.start();
  const SearchResult page = SearchTaobao(config, "bench", TaobaoSort::kDefault, 1);
  for (const ProductRecord& record : page.records) {
    FetchError why = FetchError::kNone;
    FetchBytes(record[Field::kImageUrl], config.fetch, &why);
    if (why != FetchError::kNone) return 1;
  }
  std::printf("serial_search_ms %lld\n", static_cast<long long>(serial.elapsed()));
  serial.restart();
  for (const ProductRecord& record : page.records) QuickQuery(config, record[Field::kName]);
  std::printf("serial_lookup_ms %lld\n", static_cast<long long>(serial.elapsed()));
  return 0;
}

int Memory(const std::string& base) {
  Program program(base);
  for (WindowId id : {WindowId::kWelcome, WindowId::kTaobao, WindowId::kCoupon1, WindowId::kCoupon2,
                      WindowId::kPicks}) {
    if (program.windows->Open(id) == nullptr) return 1;
  }
  TaobaoWindow* window = program.Taobao();
  Watchdog watchdog;
  watchdog.Start();
  for (int search = 1; search <= 10; ++search) {
    int records = 0;
    if (!SearchToFullGrid(window, watchdog, QStringLiteral("memory%1").arg(search), &records)) {
      return 1;
    }
    if (search == 1 || search == 2 || search == 10) {
      std::printf("peak_kb_%d %ld\nrss_kb_%d %ld\ncache_kb_%d %zu\n", search, StatusKb("VmHWM"),
                  search, StatusKb("VmRSS"), search, program.pictures->CacheBytes() / 1024);
    }
  }
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  corvane::PrepareGuiProcess();
  QApplication app(argc, argv);
  corvane::PrepareGuiApplication();
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) {
    std::fputs("usage: corvane_bench_gui_measures flow|memory BASE\n", stderr);
    return 2;
  }
  const std::string base = args[2].toStdString();
  if (args[1] == QStringLiteral("flow")) return corvane::Flow(base);
  if (args[1] == QStringLiteral("memory")) return corvane::Memory(base);
  std::fputs("usage: corvane_bench_gui_measures flow|memory BASE\n", stderr);
  return 2;
}
