/*
 * Starts one fetch per checkable site in the constructor and counts them in pending_. Each
 * completion decrements the count, emits its line with the site's index, and emits finished when
 * the count reaches zero. Searched sites go through the product search request with the check
 * keyword, and the others fetch their front page. All transfers belong to scope_.
 */
#include "ui/windows/settings/site_check_job.h"

#include "sources/taobao_search.h"
#include "ui/framework/worker_call.h"

namespace corvane {

SiteCheckJob::SiteCheckJob(TransferEngine& engine, const std::vector<SiteToCheck>& sites,
                           const SourceConfig& config, QObject* parent)
    : QObject(parent), scope_(engine) {
  for (std::size_t index = 0; index < sites.size(); ++index) {
    const SiteToCheck& site = sites[index];
    // Skipped sites are not counted in pending_, so when none can be checked, finished never
    // comes.
    if (site.refused || site.address.empty()) continue;
    ++pending_;
    // The index is the site's position in `sites`, skipped ones included, so it matches the
    // caller's list.
    auto tell = [this, index = static_cast<int>(index)](const QString& line) {
      --pending_;
      emit answered(index, line);
      if (pending_ == 0) emit finished();
    };
    if (site.searched) {
      // The config is copied with its base replaced, so the search goes to the address being
      // checked.
      SourceConfig searched = config;
      searched.taobao_base = site.address;
      FetchSource(this, scope_, TaobaoRequest(searched, kCheckKeyword, TaobaoSort::kDefault, 1),
                  [site, tell](const SearchResult& result) {
                    tell(SiteAnswerLine(site, result.error, result.http_status, result.answer));
                  });
      continue;
    }
    FetchAndRead(
        this, scope_, CheckAddress(site), RequestOptions(config),
        [site](const FetchResult& answer) {
          return SiteAnswerLine(site, answer.error, answer.status);
        },
        tell);
  }
}

}  // namespace corvane
