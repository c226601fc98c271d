/*
 * Each job starts its single request in its constructor. The address and options come from
 * VersionRequest or ArchiveRequest; the first callback judges or saves the answer, and the second
 * emits the outcome through answered.
 */
#include "ui/windows/welcome/update_jobs.h"

#include "ui/framework/worker_call.h"

namespace corvane {

VersionCheckJob::VersionCheckJob(TransferEngine& engine, const SourceConfig& config,
                                 QObject* parent)
    : QObject(parent), scope_(engine) {
  // The request is built from the config passed in, so later settings changes do not affect a job
  // already made.
  const UpdateRequest request = VersionRequest(config);
  FetchAndRead(
      this, scope_, request.address, request.options,
      [](const FetchResult& answer) { return JudgeVersionAnswer(answer); },
      [this](const VersionCheck& check) { emit answered(check); });
}

DownloadJob::DownloadJob(TransferEngine& engine, const SourceConfig& config, ArchiveKind kind,
                         const std::string& program_folder, QObject* parent)
    : QObject(parent), scope_(engine) {
  const UpdateRequest request = ArchiveRequest(config, kind, program_folder);
  FetchAndRead(
      this, scope_, request.address, request.options,
      [kind, program_folder](const FetchResult& answer) {
        // kind and program_folder are captured by value, so the save does not depend on the
        // constructor's arguments outliving it.
        return SaveArchiveAnswer(kind, program_folder, answer);
      },
      [this](const DownloadResult& result) { emit answered(result); });
}

}  // namespace corvane
