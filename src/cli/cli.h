// corvane-cli as a function, so tests can run it in-process: arguments in, UTF-8 text out.
#pragma once

#include <istream>
#include <ostream>

namespace corvane {

// Runs the command line `argv` (argv[0] is the program name). Results go to `out`, errors to
// `err`; `in` is read by commands whose input is standard input. Returns the exit code: 0 when
// the command ran and `out` took all of its output (a search with zero records included), 1 when
// the network or a file failed, the site answered with an error status and nothing to show, or
// `out` could not be written, 2 for a usage or configuration error.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in);
// The same, reading standard input.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace corvane
