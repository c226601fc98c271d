// corvane, the desktop program: its own options (--dump-widgets, and the build's --write-icon) on
// top of the start-up every desktop program shares (desktop_program.h).
#pragma once

namespace corvane {

// Runs the program with the command line of main(); returns its exit code: 0 when the last window
// has closed, -1 when the start window cannot be made, 2 on a usage error.
int RunGui(int argc, char** argv);

}  // namespace corvane
