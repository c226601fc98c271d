/*
 * Two setup steps: the heap and network calls come before the application object exists, and the
 * font call comes after it.
 */
#include "ui/gui_process.h"

#include "app/heap_tuning.h"
#include "net/network_init.h"
#include "ui/program_font.h"

namespace corvane {

void PrepareGuiProcess() {
  TuneHeap();
  InitNetwork();
}

void PrepareGuiApplication() {
  UseChineseFont();
}

}  // namespace corvane
