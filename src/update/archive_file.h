// Saving a downloaded file beside the program so that a failure never leaves a damaged file.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// "<folder>/<name>": the folder without its trailing separators, a forward slash, the name.
std::string PathInFolder(std::string_view folder, std::string_view name);

struct SaveResult {
  bool ok = false;
  std::string path;   // the file's path ("<folder>/<name>"), also on failure
  std::string error;  // a short English reason when !ok
};

// Writes `bytes` to PathInFolder(folder, name): first into a new temporary file in the same
// folder, which is flushed and closed and then renamed over the target in one step. On failure
// (empty folder, folder missing or not writable, disk full, ...) an existing target is left as it
// was, the temporary file is removed and `ok` is false.
SaveResult SaveFileInFolder(std::string_view folder, std::string_view name, std::string_view bytes);

}  // namespace corvane
