// watch check: the searches that found the watched products run again, their prices are
// recorded, and the drops reported (and, with --notify, shown as desktop notifications).
#pragma once

#include <string>

#include "cli/cli_context.h"

namespace corvane {

// Checks the watch list of the history file at `path` and writes what it found in `format`.
// JSON: {"checked":[{"id","name","price","previous","target","seen","alert","url"}]}, a product at
// a time. Returns kExitOk when the check ran (failed searches are named on standard error), and
// kExitFailed only when every search failed or the watch list cannot be read.
int RunWatchCheck(CliContext& ctx, const std::string& path, OutputFormat format);

}  // namespace corvane
