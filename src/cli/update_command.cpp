// update: the update check and the archive download, told as text or JSON.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "update/program_folder.h"
#include "update/update_check.h"

namespace corvane {
namespace {

// Joins a message's title and body into the single line that the early notice, the updated line
// and the failure line print.
std::string Shown(const UserMessage& message) {
  return message.title + ": " + message.body;
}

// The messages in their order, each as an object of title and body; no messages give an empty
// array.
nlohmann::ordered_json MessagesJson(const std::vector<UserMessage>& messages) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& m : messages) {
    list.push_back({{"title", m.title}, {"body", m.body}});
  }
  return list;
}

}  // namespace

// Only table and json are accepted, read straight from --format.
int RunUpdate(CliContext& ctx) {
  const std::string format = ctx.args.Value("--format", "table");
  if (format != "table" && format != "json") {
    return ctx.UsageError("update writes --format table or json");
  }
  const bool json = format == "json";
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  // A missing update server exits with kExitUsage, naming the settings file when its path is
  // known.
  if (ctx.config.update_base.empty()) {
    return ctx.Fail(
        "update server is not configured: set hosts/update_base in " +
            (ctx.settings_path.empty() ? std::string("the settings file") : ctx.settings_path) +
            " or pass --update-base URL (or --demo to try the sample site)",
        kExitUsage);
  }
  std::string folder = ctx.args.Value("--dir");
  // A download needs a target folder: --dir when given, else the program's own folder;
  // --check-only needs none.
  if (!ctx.args.Has("--check-only") && folder.empty()) {
    auto own = ProgramFolder();
    if (!own) return ctx.Fail("the program's folder cannot be found: pass --dir DIR");
    folder = *own;
  }

  // report builds the JSON answer; its "announced" is also read back below for the table lines.
  nlohmann::ordered_json report = {{"own_version", std::string(kOwnVersion)}};
  std::vector<UserMessage> messages;
  std::string outcome;
  std::string failure_detail;
  std::optional<DownloadResult> download;
  // A check compares versions only, so its outcome is up_to_date, new_version or failed, never
  // updated.
  if (ctx.args.Has("--check-only")) {
    VersionCheck check = CheckVersion(ctx.config);
    report["announced"] = check.announced;
    if (check.message) messages.push_back(*check.message);
    outcome = check.verdict == VersionCheck::Verdict::kUpToDate ? "up_to_date"
              : check.verdict == VersionCheck::Verdict::kNewer  ? "new_version"
                                                                : "failed";
    failure_detail = check.detail;
  } else {
    // The notice is shown as soon as a newer version is known, before the download runs.
    auto on_notice = [&](const UserMessage& notice) {
      // Left out in JSON so the output stays one document; std::endl flushes so the notice shows
      // before the download runs.
      if (!json) ctx.out << Shown(notice) << std::endl;
    };
    UpdateReport update = CheckForUpdate(ctx.config, folder, on_notice);
    report["announced"] = update.check.announced;
    messages = update.messages;
    download = update.download;
    outcome = update.outcome == UpdateOutcome::kUpToDate  ? "up_to_date"
              : update.outcome == UpdateOutcome::kUpdated ? "updated"
                                                          : "failed";
    // When a download ran and failed, its detail explains the failure; otherwise the version
    // check's detail is used.
    failure_detail = download && !download->ok ? download->detail : update.check.detail;
  }
  const bool failed = outcome == "failed";
  if (json) {
    report["outcome"] = outcome;
    report["messages"] = MessagesJson(messages);
    // path is reported whenever a download was attempted, bytes only when it succeeded.
    if (download) report["path"] = download->path;
    if (download && download->ok) report["bytes"] = download->bytes;
    if (failed) report["error"] = failure_detail;
    WriteJson(ctx.out, report);
    return failed ? kExitFailed : kExitOk;
  }
  if (outcome == "up_to_date") {
    ctx.out << "No new version: this is " << kOwnVersion << ", the update server announces "
            << report["announced"].get<std::string>() << ".\n";
  } else if (outcome == "new_version") {
    ctx.out << "New version " << report["announced"].get<std::string>() << " is available (this is "
            << kOwnVersion << ").\n";
  } else if (outcome == "updated") {
    // Reports the last message, then the saved size and path.
    ctx.out << Shown(messages.back()) << "\n"
            << "Saved " << download->bytes << " bytes to " << download->path << "\n";
  } else {
    // Failures go to standard error: the last message, or a generic text when there is none, plus
    // the detail in parentheses when known.
    ctx.err << "corvane-cli: " << (messages.empty() ? "update failed" : Shown(messages.back()))
            << (failure_detail.empty() ? "" : " (" + failure_detail + ")") << "\n";
  }
  // up_to_date, new_version and updated all exit kExitOk; only failed gives kExitFailed.
  return failed ? kExitFailed : kExitOk;
}

}  // namespace corvane
