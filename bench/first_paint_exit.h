// Ends a GUI bench program as soon as its first window has painted, so that the process's run time
// is its start-up. With CORVANE_BENCH_PRINT_PEAK set it first prints the peak resident memory
// (kilobytes) to standard output. Include it in exactly one file of a program.
#pragma once

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace corvane::bench {

// The peak resident memory of this process in kilobytes (VmHWM), or 0 when unknown.
inline long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

class FirstPaintExit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      // Let the paint finish, then leave without tearing anything down.
      QTimer::singleShot(0, [] {
        if (std::getenv("CORVANE_BENCH_PRINT_PEAK") != nullptr) {
          std::printf("%ld\n", PeakResidentKb());
          std::fflush(stdout);
        }
        _exit(0);
      });
    }
    return false;
  }
};

}  // namespace corvane::bench

// Runs as the application object is made, before the program's own code sees it.
inline void InstallFirstPaintExit() {
  QCoreApplication::instance()->installEventFilter(
      new corvane::bench::FirstPaintExit(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintExit)
