#include "ui/windows/settings/site_check_job.h"

#include "ui/framework/worker_call.h"

namespace corvane {

SiteCheckJob::SiteCheckJob(TransferEngine& engine, const std::vector<SiteToCheck>& sites,
                           const FetchOptions& options, QObject* parent)
    : QObject(parent), scope_(engine) {
  for (std::size_t index = 0; index < sites.size(); ++index) {
    const SiteToCheck& site = sites[index];
    if (site.refused || site.address.empty()) continue;
    ++pending_;
    FetchAndRead(
        this, scope_, CheckAddress(site), options,
        [site](const FetchResult& answer) {
          return SiteAnswerLine(site, answer.error, answer.status);
        },
        [this, index = static_cast<int>(index)](const QString& line) {
          --pending_;
          emit answered(index, line);
          if (pending_ == 0) emit finished();
        });
  }
}

}  // namespace corvane
