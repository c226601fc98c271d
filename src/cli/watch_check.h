// watch check: the searches that found the watched products run again, their prices are
// recorded, and the drops reported (and, with --notify, shown as desktop notifications).
#pragma once

#include <string>

#include "cli/cli_context.h"

namespace corvane {

// The exit status of a check that found drops to tell and could not tell them all: no
// notification service took them (not yet started at login, say). They are news again for the
// next check.
inline constexpr int kExitNotTold = 3;

// The table's line for an empty watch list.
inline constexpr const char* kNothingWatched =
    "nothing is watched: corvane-cli watch add ID adds a product a search has shown";

// Checks the watch list of the history file at `path` and writes what it found in `format`.
// JSON: {"checked":[{"id","name","price","previous","target","seen","alert","url",
// "lookup_failed"}]}, a product at a time. With --notify, tells each drop that is news by a
// desktop notification. Returns kExitOk when the check ran, recorded what it saw and told what
// it had to (failed searches are named on standard error); kExitFailed when every search failed,
// the watch list cannot be read, or what the check saw could not be recorded; else kExitNotTold
// when a drop could not be told.
int RunWatchCheck(CliContext& ctx, const std::string& path, OutputFormat format);

}  // namespace corvane
