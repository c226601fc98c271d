#include "app/demo_site.h"

#include "app/history_store.h"

namespace corvane {

std::unique_ptr<SampleSite> StartDemoSite(SourceConfig& config, SampleSiteOptions options) {
  // Over https, as the real sites are; the demonstration trusts the site's own certificate, and
  // only it, rather than checking no certificate at all.
  options.tls = true;
  // Some prices drift with the time of day, so that a watched product gets cheaper between two
  // checks a minute apart.
  if (!options.clock) options.clock = [] { return std::chrono::system_clock::now(); };
  auto site = std::make_unique<SampleSite>(options);
  if (!site->Start()) return nullptr;
  const std::string base = site->BaseUrl();
  config.taobao_base = base;
  config.coupon_root = base;
  config.update_base = base;
  config.fetch.ca_file = site->CertificateFile();
  // The demonstration talks to its own loopback server: no proxy, configured or from the
  // environment, can reach it there.
  config.fetch.no_proxy = "127.0.0.1";
  // The sample site's products are no real ones: they go to a history of their own, never into
  // the user's.
  config.history.path = DemoHistoryPath();
  return site;
}

}  // namespace corvane
