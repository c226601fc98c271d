/*
 * Turns the update server's answers into verdicts and saved archives. A version check runs
 * RefuseVersionCheck, VersionRequest, a fetch, then JudgeVersionAnswer. A download runs
 * RefuseDownload, ArchiveRequest, a fetch, then SaveArchiveAnswer. CheckVersion and
 * DownloadArchive chain these steps on the calling thread. The target folder is chosen again by
 * ArchiveFolder at each step, from the process environment, so nothing is kept between calls.
 * CheckForUpdate runs the check and, only on a newer version, the update download.
 */
#include "update/update_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "net/body_file.h"
#include "net/fetch.h"
#include "update/archive_file.h"
#include "update/download_folder.h"
#include "update/version_order.h"

namespace corvane {
namespace {

constexpr std::string_view kVersionPath = "/tmp/tmp.txt";
// A version text is a few bytes; a larger answer is not one and need not be read whole.
constexpr std::size_t kMaxVersionAnswerBytes = 4096;

std::string ServerAddress(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + std::string(path);
}

std::string StatusDetail(long status) {
  return "the server answered HTTP " + std::to_string(status);
}

// Every failed check carries its message from UpdateFailureMessage, so callers can show it without
// mapping the failure themselves.
VersionCheck FailedCheck(UpdateFailure failure, std::string detail) {
  VersionCheck check;
  check.verdict = VersionCheck::Verdict::kFailed;
  check.failure = failure;
  check.detail = std::move(detail);
  check.message = UpdateFailureMessage(failure);
  return check;
}

DownloadResult FailedDownload(ArchiveKind kind, std::string path, UpdateFailure failure,
                              std::string detail) {
  DownloadResult result;
  result.path = std::move(path);
  result.failure = failure;
  result.detail = std::move(detail);
  // The same UpdateFailure reads differently for the update and the tutorial, so the message table
  // is picked by kind.
  result.message = kind == ArchiveKind::kUpdate ? UpdateFailureMessage(failure)
                                                : TutorialFailureMessage(failure);
  return result;
}

bool IsDirectory(std::string_view folder) {
  std::error_code error;
  // An empty folder counts as not a directory, and filesystem errors become false instead of
  // throwing.
  return !folder.empty() && std::filesystem::is_directory(std::string(folder), error);
}

// Where the archive goes: its folder (empty when none will do, the reason in `error`).
std::string ArchiveFolder(std::string_view program_folder, std::string* error) {
  // Reads HOME and XDG_CONFIG_HOME afresh on each call. It may make and remove a trial file in the
  // program folder, or create the user's download folder.
  DownloadFolder chosen =
      ChooseDownloadFolder(program_folder, DownloadLocations::FromEnvironment());
  if (error != nullptr) *error = chosen.error;
  return chosen.path;
}

}  // namespace

std::string_view ArchiveServerPath(ArchiveKind kind) {
  return kind == ArchiveKind::kUpdate ? "/tmp/Corvane.rar" : "/tmp/corvq.rar";
}

std::string_view ArchiveFileName(ArchiveKind kind) {
  // Strips the "/tmp/" prefix that both server paths share: "/tmp/Corvane.rar" gives
  // "Corvane.rar".
  return ArchiveServerPath(kind).substr(std::string_view("/tmp/").size());
}

std::optional<VersionCheck> RefuseVersionCheck(const SourceConfig& config) {
  if (!config.update_base.empty()) return std::nullopt;
  return FailedCheck(UpdateFailure::kNotConfigured, "no update server is configured");
}

UpdateRequest VersionRequest(const SourceConfig& config) {
  FetchOptions options = RequestOptions(config);
  // The cap can only go down, to 4096 bytes, never above the configured one. A longer answer comes
  // back as kTooLarge.
  options.max_body_bytes = std::min(options.max_body_bytes, kMaxVersionAnswerBytes);
  return {ServerAddress(config.update_base, kVersionPath), std::move(options)};
}

VersionCheck CheckVersion(const SourceConfig& config) {
  if (std::optional<VersionCheck> refused = RefuseVersionCheck(config)) return *refused;
  const UpdateRequest request = VersionRequest(config);
  return JudgeVersionAnswer(FetchRaw(request.address, request.options));
}

VersionCheck JudgeVersionAnswer(const FetchResult& answer) {
  // kTooLarge is tested before the other fetch errors, so an oversized answer counts as a bad
  // version text rather than an unreachable server.
  if (answer.error == FetchError::kTooLarge) {
    return FailedCheck(UpdateFailure::kBadVersionText, "the version text is too long");
  }
  if (answer.error != FetchError::kNone) {
    return FailedCheck(UpdateFailure::kServerUnreachable,
                       std::string(DescribeFetchError(answer.error)));
  }
  if (answer.status != 200) {
    return FailedCheck(UpdateFailure::kNoVersionText, StatusDetail(answer.status));
  }
  const std::string_view text = TrimVersionText(answer.body);
  if (text.empty()) return FailedCheck(UpdateFailure::kBadVersionText, "the version text is empty");
  const std::optional<VersionNumbers> announced = ParseVersion(text);
  if (!announced) {
    return FailedCheck(UpdateFailure::kBadVersionText, "the version text is not a version number");
  }

  VersionCheck check;
  check.announced = std::string(text);
  // Only a strictly greater version sets kNewer and the notice; an equal or older one stays
  // kUpToDate with no message.
  if (CompareVersions(*announced, *ParseVersion(kOwnVersion)) > 0) {
    check.verdict = VersionCheck::Verdict::kNewer;
    check.message = UpdateNoticeMessage();
  } else {
    check.verdict = VersionCheck::Verdict::kUpToDate;
  }
  return check;
}

std::optional<DownloadResult> RefuseDownload(const SourceConfig& config, ArchiveKind kind,
                                             std::string_view program_folder) {
  // Computed before any check so that every refusal still reports the path the archive would have
  // had.
  std::string path = PathInFolder(program_folder, ArchiveFileName(kind));
  if (config.update_base.empty()) {
    return FailedDownload(kind, std::move(path), UpdateFailure::kNotConfigured,
                          "no update server is configured");
  }
  // Checked first so that a download is not wasted on a folder that cannot take it.
  if (!IsDirectory(program_folder)) {
    return FailedDownload(
        kind, std::move(path), UpdateFailure::kWriteFailed,
        "the program folder \"" + std::string(program_folder) + "\" is not a folder");
  }
  std::string why;
  // Runs the full folder choice that the later steps repeat; its reason becomes the failure
  // detail.
  if (ArchiveFolder(program_folder, &why).empty()) {
    return FailedDownload(kind, std::move(path), UpdateFailure::kWriteFailed, std::move(why));
  }
  return std::nullopt;
}

UpdateRequest ArchiveRequest(const SourceConfig& config, ArchiveKind kind) {
  return {ServerAddress(config.update_base, ArchiveServerPath(kind)), DownloadOptions(config)};
}

UpdateRequest ArchiveRequest(const SourceConfig& config, ArchiveKind kind,
                             std::string_view program_folder) {
  UpdateRequest request = ArchiveRequest(config, kind);
  const std::string folder = ArchiveFolder(program_folder, nullptr);
  // With no usable folder, save_to stays unset and the body is kept in memory. SaveArchiveAnswer
  // then finds no file and makes the folder choice again.
  if (!folder.empty()) request.options.save_to = PathInFolder(folder, ArchiveFileName(kind));
  return request;
}

DownloadResult DownloadArchive(const SourceConfig& config, ArchiveKind kind,
                               std::string_view program_folder) {
  if (std::optional<DownloadResult> refused = RefuseDownload(config, kind, program_folder)) {
    return std::move(*refused);
  }
  const UpdateRequest request = ArchiveRequest(config, kind, program_folder);
  return SaveArchiveAnswer(kind, program_folder, FetchRaw(request.address, request.options));
}

DownloadResult SaveArchiveAnswer(ArchiveKind kind, std::string_view program_folder,
                                 const FetchResult& answer) {
  const std::string name(ArchiveFileName(kind));
  // A streamed answer's file target is the path used. Without one, the path is rebuilt from the
  // folder choice below.
  std::string path = answer.file != nullptr ? answer.file->target() : std::string();
  std::string why;
  if (path.empty()) {
    const std::string folder = ArchiveFolder(program_folder, &why);
    // Without a usable folder, the reported path falls back to the program folder. A fetch that
    // succeeded then fails as a write failure with the choice's reason. A failed fetch goes on to
    // report its own error instead.
    path = PathInFolder(folder.empty() ? program_folder : folder, name);
    if (folder.empty() && answer.error == FetchError::kNone) {
      return FailedDownload(kind, std::move(path), UpdateFailure::kWriteFailed, std::move(why));
    }
  }
  // Whatever fails below, the file of the answer is removed now, not when the answer goes.
  const auto fail = [&](UpdateFailure failure, std::string detail) {
    if (answer.file != nullptr) answer.file->Discard();
    return FailedDownload(kind, path, failure, std::move(detail));
  };
  // Checked before the fetch error, so a failed write into the temporary file is reported as a
  // write failure, not a download failure.
  if (answer.save_failed) return fail(UpdateFailure::kWriteFailed, answer.message);
  if (answer.error != FetchError::kNone) {
    return fail(UpdateFailure::kDownloadFailed, std::string(DescribeFetchError(answer.error)));
  }
  // An error page is not the archive, whatever its body.
  if (answer.status != 200)
    return fail(UpdateFailure::kDownloadFailed, StatusDetail(answer.status));
  // A streamed answer's size comes from its file; an in-memory answer's size comes from its body.
  const std::size_t bytes = answer.file != nullptr ? answer.file->size() : answer.body.size();
  if (bytes == 0) return fail(UpdateFailure::kDownloadFailed, "the server sent an empty file");
  if (answer.file != nullptr) {
    if (!answer.file->Commit()) return fail(UpdateFailure::kWriteFailed, answer.file->error());
  } else {
    const std::size_t slash = path.rfind('/');
    // The folder is the path up to its last slash, kept as "/" when that slash is the first
    // character: "/corvq.rar" gives the folder "/".
    SaveResult saved = SaveFileInFolder(path.substr(0, slash == 0 ? 1 : slash), name, answer.body);
    if (!saved.ok) return fail(UpdateFailure::kWriteFailed, std::move(saved.error));
  }
  DownloadResult result;
  result.ok = true;
  // Compared with the program-folder path, so a save into the user's download folder sets
  // saved_elsewhere and picks the message that names the file.
  result.saved_elsewhere = path != PathInFolder(program_folder, name);
  result.path = std::move(path);
  result.bytes = bytes;
  if (kind == ArchiveKind::kUpdate) {
    result.message =
        result.saved_elsewhere ? UpdateDoneElsewhereMessage(result.path) : UpdateDoneMessage();
  } else {
    result.message =
        result.saved_elsewhere ? TutorialDoneElsewhereMessage(result.path) : TutorialDoneMessage();
  }
  return result;
}

UpdateReport CheckForUpdate(const SourceConfig& config, std::string_view program_folder,
                            const NoticeCallback& on_notice) {
  UpdateReport report;
  report.check = CheckVersion(config);
  // The check's own message, the notice or the failure, is listed first; an up-to-date check adds
  // none.
  if (report.check.message) report.messages.push_back(*report.check.message);
  switch (report.check.verdict) {
    case VersionCheck::Verdict::kUpToDate:
      report.outcome = UpdateOutcome::kUpToDate;
      return report;
    case VersionCheck::Verdict::kFailed:
      report.outcome = report.check.failure == UpdateFailure::kNotConfigured
                           ? UpdateOutcome::kNotConfigured
                           : UpdateOutcome::kCheckFailed;
      return report;
    case VersionCheck::Verdict::kNewer:
      break;
  }
  // A kNewer check always carries the notice set in JudgeVersionAnswer. on_notice runs before the
  // download blocks this thread.
  if (on_notice) on_notice(*report.check.message);
  report.download = DownloadArchive(config, ArchiveKind::kUpdate, program_folder);
  report.messages.push_back(report.download->message);
  report.outcome = report.download->ok ? UpdateOutcome::kUpdated : UpdateOutcome::kDownloadFailed;
  return report;
}

}  // namespace corvane
