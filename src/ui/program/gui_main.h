// The GUI program: options, settings, the sample site for --demo, and the start window.
#pragma once

namespace corvane {

// Runs the program with the command line of main(); returns its exit code: 0 when the last window
// has closed, -1 when the start window cannot be made, 2 on a usage error.
int RunGui(int argc, char** argv);

}  // namespace corvane
