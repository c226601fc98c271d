#include "ui/gui_process.h"

#include <QThreadPool>
#include <algorithm>

#include "app/heap_tuning.h"
#include "ui/app_context.h"
#include "ui/program_font.h"

namespace corvane {

void PrepareGuiProcess() {
  TuneHeap();
}

void PrepareGuiApplication() {
  UseChineseFont();
  QThreadPool::globalInstance()->setMaxThreadCount(
      std::max(kBackgroundThreads, QThreadPool::globalInstance()->maxThreadCount()));
}

}  // namespace corvane
