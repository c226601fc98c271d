/*
 * Builds "<folder>/<name>" paths and saves bytes through a BodyFile that is first written and then
 * committed. The result always carries the target path, plus the error text from whichever step
 * failed.
 */
#include "update/archive_file.h"

#include "net/body_file.h"

namespace corvane {

std::string PathInFolder(std::string_view folder, std::string_view name) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

SaveResult SaveFileInFolder(std::string_view folder, std::string_view name,
                            std::string_view bytes) {
  SaveResult result;
  result.path = PathInFolder(folder, name);
  // The path is set before this check, so even a refusal reports where the file would have gone.
  if (folder.empty()) {
    result.error = "no folder given";
    return result;
  }
  std::unique_ptr<BodyFile> file = BodyFile::Create(result.path, &result.error);
  if (file == nullptr) return result;
  if (!file->Write(bytes) || !file->Commit()) {
    result.error = file->error();
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace corvane
