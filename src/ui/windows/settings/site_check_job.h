// One check of the configured sites for the settings window: every site fetched at once (the
// product search with a search, the others by their front page), each answer turned into its line
// and emitted on the thread that made the job. Deleting the job (a newer check, the window closed)
// cancels what is under way; nothing is emitted after.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "net/fetch.h"
#include "net/transfer_scope.h"
#include "sources/source_config.h"
#include "ui/windows/settings/site_check.h"

namespace corvane {

class SiteCheckJob : public QObject {
  Q_OBJECT
 public:
  // Checks the sites of `sites` that have an address and are not refused, with the settings
  // `config` (its fetch options and cookie; the product search's base is the searched site's).
  SiteCheckJob(TransferEngine& engine, const std::vector<SiteToCheck>& sites,
               const SourceConfig& config, QObject* parent = nullptr);

  // Sites still waiting for their answer.
  int pending() const { return pending_; }

 signals:
  // The answer of `sites[index]`, as its line.
  void answered(int index, const QString& line);
  // Every site checked has answered (or failed); not emitted when none was checked.
  void finished();

 private:
  TransferScope scope_;
  int pending_ = 0;
};

}  // namespace corvane
