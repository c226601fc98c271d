// The desktop program itself, ended by first_paint_exit.h once its Welcome window has painted:
// its run time is the start-up, from process start to the first window shown.
#include "first_paint_exit.h"
#include "ui/program/gui_main.h"

int main(int argc, char** argv) {
  return corvane::RunGui(argc, argv);
}
