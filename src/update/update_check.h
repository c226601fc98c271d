// The update check and the archive downloads from the update server: plain operations that say
// what the user should be shown, so both the window and the command line can run them. Each
// blocks its thread on the network; run it off the user-interface thread. Nothing is shared
// between calls, so calls on different threads may run at once.
//
// The update server (SourceConfig::update_base, "http://host") serves:
//   /tmp/tmp.txt      the newest release's version text
//   /tmp/Corvane.rar  the update archive, saved as "<program folder>/Corvane.rar"
//   /tmp/corvq.rar    the video tutorial, saved as "<program folder>/corvq.rar"
// A program folder that is not the user's to write (under /usr, or read-only) gives way to the
// user's download folder (ChooseDownloadFolder); the completion message then names the file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/source_config.h"
#include "update/update_texts.h"

namespace corvane {

enum class ArchiveKind { kUpdate, kTutorial };

// The archive's path on the update server ("/tmp/Corvane.rar") and its file name ("Corvane.rar").
std::string_view ArchiveServerPath(ArchiveKind kind);
std::string_view ArchiveFileName(ArchiveKind kind);

struct VersionCheck {
  enum class Verdict { kUpToDate, kNewer, kFailed };
  Verdict verdict = Verdict::kFailed;
  std::string announced;  // the trimmed version text when it is a well-formed version
  UpdateFailure failure = UpdateFailure::kNotConfigured;  // meaningful when kFailed
  std::string detail;                                     // a short English reason when kFailed
  // What to show now: the update notice when kNewer, the failure's message when kFailed, nothing
  // when up to date.
  std::optional<UserMessage> message;
};

// Fetches the version text and compares it with kOwnVersion by version order. Only a
// well-formed version strictly after the own one is kNewer; an equal or older one is kUpToDate.
// No update server, an unreachable one, an answer other than 200, an empty answer or one that is
// not a version number give kFailed.
VersionCheck CheckVersion(const SourceConfig& config);

// The pieces of CheckVersion and DownloadArchive, for callers that fetch on their own (the
// windows, on the transfer engine).
struct UpdateRequest {
  std::string address;
  FetchOptions options;
};
// The failed check when no update server is configured; nullopt when the check may go out.
std::optional<VersionCheck> RefuseVersionCheck(const SourceConfig& config);
// The request for the version text (its size capped to a version text's).
UpdateRequest VersionRequest(const SourceConfig& config);
// The verdict on the version text's answer.
VersionCheck JudgeVersionAnswer(const FetchResult& answer);

struct DownloadResult {
  bool ok = false;
  std::string path;  // "<program folder>/<archive file name>", or in the user's download folder
  bool saved_elsewhere = false;                            // path is in the user's download folder
  std::size_t bytes = 0;                                   // bytes written when ok
  UpdateFailure failure = UpdateFailure::kDownloadFailed;  // meaningful when !ok
  std::string detail;                                      // a short English reason when !ok
  UserMessage message;  // the completion message when ok, else the failure's message
};

// Fetches the archive under the download limits (SourceConfig::download: a size cap and a stall
// timeout, no total one) and saves it, byte for byte, beside the program or where
// ChooseDownloadFolder says: streamed into a temporary file beside its target while it arrives,
// renamed onto the target once complete.
// A folder that is not an existing directory fails before anything is fetched. A fetch that
// fails, an answer other than 200 or an empty body fails without touching the disk; no failure
// ever replaces an existing file.
DownloadResult DownloadArchive(const SourceConfig& config, ArchiveKind kind,
                               std::string_view program_folder);

// The failed download when nothing should be fetched (no update server, no program folder);
// nullopt when the download may go out.
std::optional<DownloadResult> RefuseDownload(const SourceConfig& config, ArchiveKind kind,
                                             std::string_view program_folder);
// The request for the archive, under the download limits, its body kept in memory.
UpdateRequest ArchiveRequest(const SourceConfig& config, ArchiveKind kind);
// The same, its body streamed to a temporary file beside where the archive is to be saved.
UpdateRequest ArchiveRequest(const SourceConfig& config, ArchiveKind kind,
                             std::string_view program_folder);
// Saves the archive's answer (commits its file, or writes its body), or says why not (see
// DownloadArchive). A failed, cancelled or empty answer leaves no file and reports no success.
DownloadResult SaveArchiveAnswer(ArchiveKind kind, std::string_view program_folder,
                                 const FetchResult& answer);

enum class UpdateOutcome { kUpToDate, kUpdated, kNotConfigured, kCheckFailed, kDownloadFailed };

struct UpdateReport {
  UpdateOutcome outcome = UpdateOutcome::kCheckFailed;
  VersionCheck check;
  std::optional<DownloadResult> download;  // present when a download was attempted
  // Everything to show, in order: nothing (up to date); the notice, then the completion or the
  // download failure; or the check failure alone.
  std::vector<UserMessage> messages;
};

// Called with the update notice once a newer version is found, before the download starts, so a
// window can show it at the right moment. It runs on the calling thread.
using NoticeCallback = std::function<void(const UserMessage& notice)>;

// The whole update check: CheckVersion, then on a newer version `on_notice` (when set) and
// DownloadArchive(kUpdate). The report's messages list the notice too, for callers that show
// everything at the end.
UpdateReport CheckForUpdate(const SourceConfig& config, std::string_view program_folder,
                            const NoticeCallback& on_notice = {});

// The Welcome window's video tutorial: DownloadArchive(kTutorial), with its own messages.
inline DownloadResult DownloadTutorial(const SourceConfig& config,
                                       std::string_view program_folder) {
  return DownloadArchive(config, ArchiveKind::kTutorial, program_folder);
}

}  // namespace corvane
