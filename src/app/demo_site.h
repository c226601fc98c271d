// The demonstration set-up: the sample site program (corvane-samplesite) run as a child process
// on a free loopback port, serving https, with every host of a configuration pointed at it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/site_process.h"
#include "sources/source_config.h"

namespace corvane {

inline constexpr char kSampleSiteProgram[] = "corvane-samplesite";

// The sample site program's path: the one beside the running program (the build tree, or
// /usr/bin once installed), else the first on PATH. nullopt when there is none.
std::optional<std::string> FindSampleSiteProgram();

// Sets config's taobao_base, coupon_root and update_base to `base`, trusts `ca_file` (in place of
// the system's certificates), has 127.0.0.1 reached without a proxy and keeps the price history
// in the demonstration's own file (DemoHistoryPath).
void PointAtDemoSite(SourceConfig& config, const std::string& base, const std::string& ca_file);

// Starts the sample site program with https on 127.0.0.1 (it ends with this process) and points
// `config` at it (PointAtDemoSite). Returns the running child (ended when destroyed), or nullptr
// after writing why to `error` (the program is missing or did not start); `config` is then left
// unchanged.
std::unique_ptr<SiteProcess> StartDemoSite(SourceConfig& config, std::string* error);

}  // namespace corvane
