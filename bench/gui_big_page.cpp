// A product search page of many items (bench/page_server.py serves it), searched in the window:
//   gui_big_page BASE
// Prints, as "name value" lines (milliseconds, kilobytes): the records kept, the search click to
// the page shown and to the last picture, the peak memory before and after, the longest stretch the
// user-interface thread stayed away from its event loop meanwhile, and the time the window then
// takes to close; then the same search in a new window closed while the page is still on its way.
#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <string>

#include "gui_driver.h"
#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

using bench::PaintedTaobao;
using bench::Program;
using bench::SearchToFullGrid;
using bench::StatusKb;
using bench::Watchdog;

constexpr int kCloseDuringMs = 20;  // after the click: the page is still arriving or being read

// Closes the window and measures until it is gone: it is deleted once closed (the event loop's
// deferred delete), and the event loop runs again.
// The close is made from the event loop, as a user's is: a deferred delete asked for outside
// any event loop waits for the outermost one, which these measures never run.
bool CloseTime(TaobaoWindow* window, Watchdog& watchdog, double* ms) {
  QPointer<TaobaoWindow> open(window);
  double start = -1;
  QTimer::singleShot(0, window, [window, &watchdog, &start] {
    start = watchdog.Elapsed();
    window->close();
  });
  if (!watchdog.RunUntil([&open] { return open.isNull(); })) return false;
  *ms = watchdog.Elapsed() - start;
  return true;
}

int BigPage(const std::string& base) {
  Program program(base);
  Watchdog watchdog;
  TaobaoWindow* window = PaintedTaobao(program, watchdog);
  if (window == nullptr) return 1;
  std::printf("peak_before_kb %ld\n", StatusKb("VmHWM"));
  watchdog.ResetMaxima();

  int records = 0;
  const double start = watchdog.Elapsed();
  bool shown = false;
  double page_ms = 0;
  QObject::connect(window, &SearchWindow::searchShown, window, [&] {
    page_ms = watchdog.Elapsed() - start;
    shown = true;
  });
  if (!SearchToFullGrid(window, watchdog, QStringLiteral("big"), &records) || !shown) return 1;
  std::printf("records %d\npage_ms %.1f\nsearch_ms %.1f\n", records, page_ms,
              watchdog.Elapsed() - start);
  std::printf("peak_kb %ld\n", StatusKb("VmHWM"));
  std::printf("busy_cpu_ms %.1f\nbusy_wall_ms %.1f\n", watchdog.MaxCpuGap(), watchdog.MaxWallGap());

  double ms = 0;
  if (!CloseTime(window, watchdog, &ms)) return 1;
  std::printf("close_ms %.1f\n", ms);

  // Again in a new window, closed while the page is still on its way or being read.
  window = program.Taobao();
  if (window == nullptr) return 1;
  window->Require<QLineEdit>(band_units::kKeyword)->setText(QStringLiteral("big2"));
  window->Require<QPushButton>(band_units::kSearch)->click();
  const double at = watchdog.Elapsed() + kCloseDuringMs;
  watchdog.RunUntil([&watchdog, at] { return watchdog.Elapsed() >= at; });
  std::printf("busy_at_close %d\n", window->busy() ? 1 : 0);
  if (!CloseTime(window, watchdog, &ms)) return 1;
  std::printf("close_busy_ms %.1f\n", ms);
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::RunMeasure(
      argc, argv, 1, 1, "corvane_bench_gui_big_page BASE",
      [](const QStringList& args) { return corvane::BigPage(args[0].toStdString()); });
}
