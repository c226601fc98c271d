// Search to full grid and the coupons of every row, cold and warm, against a sample site that is
// already running (over https, its certificate the one file trusted):
//   gui_secure_flow BASE [CA_FILE]
// Cold is the first search of a fresh program (every connection new); warm the second search
// in the same program, and the look-ups of every row after it. Prints "name value" lines
// (milliseconds).
#include <QApplication>
#include <cstdio>
#include <string>

#include "gui_driver.h"
#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

using bench::LookUpAllAction;
using bench::LookUpsEnded;
using bench::PaintedTaobao;
using bench::Program;
using bench::SearchToFullGrid;
using bench::Watchdog;

int SecureFlow(const std::string& base, const std::string& ca_file) {
  Program program(base, ca_file);
  // A user searches once the window shows.
  Watchdog watchdog;
  TaobaoWindow* window = PaintedTaobao(program, watchdog);
  if (window == nullptr) return 1;

  int records = 0;
  double start = watchdog.Elapsed();
  if (!SearchToFullGrid(window, watchdog, QStringLiteral("cold"), &records)) return 1;
  std::printf("cold_search_ms %.1f\nrecords %d\n", watchdog.Elapsed() - start, records);

  start = watchdog.Elapsed();
  if (!SearchToFullGrid(window, watchdog, QStringLiteral("warm"), &records)) return 1;
  std::printf("warm_search_ms %.1f\n", watchdog.Elapsed() - start);

  QAction* all = LookUpAllAction(window);
  if (all == nullptr) return 1;
  start = watchdog.Elapsed();
  all->trigger();
  if (!watchdog.RunUntil([window] { return LookUpsEnded(window); })) return 1;
  std::printf("warm_lookup_ms %.1f\n", watchdog.Elapsed() - start);
  const QString status = window->Require<QLabel>(band_units::kStatus)->text();
  if (status.contains(QStringLiteral("失败"))) {
    std::fprintf(stderr, "%s\n", qPrintable(status));
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::RunMeasure(
      argc, argv, 1, 2, "corvane_bench_gui_secure_flow BASE [CA_FILE]",
      [](const QStringList& args) {
        return corvane::SecureFlow(args[0].toStdString(),
                                   args.size() == 2 ? args[1].toStdString() : std::string());
      });
}
