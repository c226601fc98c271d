#include "app/demo_site.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "app/history_store.h"
#include "update/program_folder.h"

namespace corvane {
namespace {

bool IsProgram(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindSampleSiteProgram() {
  if (std::optional<std::string> folder = ProgramFolder()) {
    const std::string beside = *folder + "/" + kSampleSiteProgram;
    if (IsProgram(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path == nullptr ? std::string_view() : path;
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    // An empty entry, ".", or any other relative folder is found from the current folder, which
    // may be anyone's (a download folder, a shared one): a demonstration runs nothing from there.
    if (!folder.starts_with('/')) continue;
    const std::string candidate = std::string(folder) + "/" + kSampleSiteProgram;
    if (IsProgram(candidate)) return candidate;
  }
  return std::nullopt;
}

void PointAtDemoSite(SourceConfig& config, const std::string& base, const std::string& ca_file) {
  config.taobao_base = base;
  config.coupon_root = base;
  config.update_base = base;
  // The demonstration trusts the site's own certificate, and only it, rather than checking no
  // certificate at all.
  config.fetch.ca_file = ca_file;
  // The demonstration talks to its own loopback server: no proxy, configured or from the
  // environment, can reach it there.
  config.fetch.no_proxy = "127.0.0.1";
  // The sample site's products are no real ones: they go to a history of their own, never into
  // the user's.
  config.history.path = DemoHistoryPath();
}

std::unique_ptr<SiteProcess> StartDemoSite(SourceConfig& config, std::string* error) {
  const std::optional<std::string> program = FindSampleSiteProgram();
  if (!program) {
    const std::optional<std::string> folder = ProgramFolder();
    *error = std::string(kSampleSiteProgram) + " was found neither beside this program" +
             (folder ? " (in " + *folder + ")" : std::string()) + " nor on PATH";
    return nullptr;
  }
  // Over https, as the real sites are; --end-with-input ends it with this process.
  std::unique_ptr<SiteProcess> site =
      SiteProcess::Start(*program, {"--tls", "--port", "0", "--end-with-input"}, error);
  if (site == nullptr) return nullptr;
  if (site->certificate_file().empty() || !site->base_url().starts_with("https://127.0.0.1:")) {
    *error = *program + " gave no https address and certificate";
    return nullptr;
  }
  PointAtDemoSite(config, site->base_url(), site->certificate_file());
  return site;
}

}  // namespace corvane
