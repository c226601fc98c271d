// corvane: the desktop program.
#include "ui/program/gui_main.h"

int main(int argc, char** argv) {
  return corvane::RunGui(argc, argv);
}
