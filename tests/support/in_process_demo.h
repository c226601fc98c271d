// The demonstration's site for tests: the sample site in the test's own process (its request log
// and misbehaviours at hand), with a configuration pointed at it as --demo points the programs'.
#pragma once

#include <memory>
#include <utility>

#include "app/demo_site.h"
#include "samplesite/sample_site.h"
#include "sources/source_config.h"

namespace corvane {

// Starts the sample site with https on 127.0.0.1 and `options` otherwise, and points `config` at
// it (PointAtDemoSite). Returns the running site, or nullptr (config unchanged) when it could not
// start.
inline std::unique_ptr<SampleSite> StartInProcessDemoSite(SourceConfig& config,
                                                          SampleSiteOptions options = {}) {
  options.tls = true;
  auto site = std::make_unique<SampleSite>(std::move(options));
  if (!site->Start()) return nullptr;
  PointAtDemoSite(config, site->BaseUrl(), site->CertificateFile());
  return site;
}

}  // namespace corvane
