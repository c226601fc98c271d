// The demonstration set-up: the sample site started in-process on a free loopback port, serving
// https, with every host of a configuration pointed at it.
#pragma once

#include <memory>
#include <string>

#include "samplesite/sample_site.h"
#include "sources/source_config.h"

namespace corvane {

// Starts the sample site with https on 127.0.0.1 (a free port) and `options` otherwise, sets
// config's taobao_base, coupon_root and update_base to its base address, trusts its certificate
// (fetch.ca_file, in place of the system's), has 127.0.0.1 reached without a proxy, lets prices
// drift with the system clock (unless `options` brings a clock) and keeps the price history in the
// demonstration's own file (DemoHistoryPath). Returns the running site (it stops when destroyed),
// or nullptr when it could not start; `config` is then left unchanged.
std::unique_ptr<SampleSite> StartDemoSite(SourceConfig& config, SampleSiteOptions options = {});

}  // namespace corvane
