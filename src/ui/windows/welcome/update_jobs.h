// The Welcome window's requests to the update server: the version check and the download of an
// archive (the update, the video tutorial). Each fetches on the transfer engine, reads or saves
// the answer on a worker thread and emits the outcome on the thread that made the job. Deleting a
// job cancels its transfer (a download then leaves no file); nothing is emitted after.
#pragma once

#include <QObject>
#include <string>

#include "net/transfer_scope.h"
#include "sources/source_config.h"
#include "update/update_check.h"

namespace corvane {

class VersionCheckJob : public QObject {
  Q_OBJECT
 public:
  // Asks the update server of `config` for its version.
  VersionCheckJob(TransferEngine& engine, const SourceConfig& config, QObject* parent = nullptr);

 signals:
  void answered(const VersionCheck& check);

 private:
  TransferScope scope_;
};

class DownloadJob : public QObject {
  Q_OBJECT
 public:
  // Fetches archive `kind` and saves it beside the program in `program_folder`, or in the user's
  // download folder (SaveArchiveAnswer).
  DownloadJob(TransferEngine& engine, const SourceConfig& config, ArchiveKind kind,
              const std::string& program_folder, QObject* parent = nullptr);

 signals:
  void answered(const DownloadResult& result);

 private:
  TransferScope scope_;
};

}  // namespace corvane
