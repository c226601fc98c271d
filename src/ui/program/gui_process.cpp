#include "ui/program/gui_process.h"

#include "net/network_init.h"
#include "ui/program/program_font.h"

namespace corvane {

void PrepareGuiProcess() {
  InitNetwork();
}

void PrepareGuiApplication() {
  UseChineseFont();
}

}  // namespace corvane
