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
#include <QLabel>
#include <QMenu>
#include <cstdio>
#include <string>

#include "gui_driver.h"
#include "net/fetch.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

using bench::FullGrid;
using bench::LookUpAllAction;
using bench::PaintedTaobao;
using bench::Program;
using bench::SearchToFullGrid;
using bench::StatusKb;
using bench::Watchdog;

int Flow(const std::string& base) {
  Program program(base);
  // The window's opening (its first paint above all) is reported apart, and the first search
  // starts after it, as a user's does.
  Watchdog watchdog;
  TaobaoWindow* window = PaintedTaobao(program, watchdog);
  if (window == nullptr) return 1;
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

  auto* status = window->Require<QLabel>(band_units::kStatus);
  QAction* all = LookUpAllAction(window);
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
  const SearchResult page = Perform(TaobaoRequest(config, "bench", TaobaoSort::kDefault, 1));
  for (const ProductRecord& record : page.records) {
    if (FetchRaw(record[Field::kImageUrl], config.fetch).error != FetchError::kNone) return 1;
  }
  std::printf("serial_search_ms %lld\n", static_cast<long long>(serial.elapsed()));
  serial.restart();
  for (const ProductRecord& record : page.records) QuickQuery(config, record[Field::kName]);
  std::printf("serial_lookup_ms %lld\n", static_cast<long long>(serial.elapsed()));
  return 0;
}

int Memory(const std::string& base) {
  Program program(base);
  for (const WindowEntry& entry : AllWindows()) {
    if (program.windows->Open(entry.id) == nullptr) return 1;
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
  constexpr const char* kUsage = "corvane_bench_gui_measures flow|memory BASE";
  return corvane::bench::RunMeasure(argc, argv, 2, 2, kUsage, [](const QStringList& args) {
    const std::string base = args[1].toStdString();
    if (args[0] == QStringLiteral("flow")) return corvane::Flow(base);
    if (args[0] == QStringLiteral("memory")) return corvane::Memory(base);
    std::fprintf(stderr, "usage: %s\n", kUsage);
    return 2;
  });
}
