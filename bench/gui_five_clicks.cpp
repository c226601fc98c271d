// The next page while look-ups are in flight, against a slow sample site that is already running
// (every request answered after the site's latency):
//   gui_five_clicks BASE [CA_FILE]
// With a page and its pictures shown, five clicks of 查询全部商品优惠券 (each replacing the last
// one's look-ups), then 下一页: the time from that click to the next page shown. Prints "name
// value" lines (milliseconds).
#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "gui_driver.h"
#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

using bench::LookUpAllAction;
using bench::PaintedTaobao;
using bench::Program;
using bench::SearchToFullGrid;
using bench::Watchdog;

constexpr int kClicks = 5;
constexpr int kClickGapMs = 100;  // a quick user's pace

int FiveClicks(const std::string& base, const std::string& ca_file) {
  Program program(base, ca_file);
  Watchdog watchdog;
  TaobaoWindow* window = PaintedTaobao(program, watchdog);
  if (window == nullptr) return 1;
  int records = 0;
  if (!SearchToFullGrid(window, watchdog, QStringLiteral("slow"), &records)) return 1;
  std::printf("records %d\n", records);

  QAction* all = LookUpAllAction(window);
  if (all == nullptr) return 1;
  for (int click = 0; click < kClicks; ++click) {
    all->trigger();
    const double next_click = watchdog.Elapsed() + kClickGapMs;
    watchdog.RunUntil([&watchdog, next_click] { return watchdog.Elapsed() >= next_click; });
  }

  bool shown = false;
  QObject::connect(window, &SearchWindow::searchShown, window, [&shown] { shown = true; });
  const double start = watchdog.Elapsed();
  window->Require<QPushButton>(band_units::kNext)->click();
  if (!watchdog.RunUntil([&shown] { return shown; })) return 1;
  std::printf("next_page_ms %.1f\nnext_page_records %d\n", watchdog.Elapsed() - start,
              window->grid()->RecordCount());
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::RunMeasure(
      argc, argv, 1, 2, "corvane_bench_gui_five_clicks BASE [CA_FILE]",
      [](const QStringList& args) {
        return corvane::FiveClicks(args[0].toStdString(),
                                   args.size() > 1 ? args[1].toStdString() : std::string());
      });
}
