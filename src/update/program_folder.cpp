/*
 * Reads the /proc/self/exe link and returns its parent folder; a read error, a relative target or
 * an empty parent gives nullopt.
 */
#include "update/program_folder.h"

#include <filesystem>
#include <system_error>

namespace corvane {

std::optional<std::string> ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) return std::nullopt;
  std::string folder = program.parent_path().string();
  if (folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace corvane
