// The settings file reader over an arbitrary file: never crashes, and settings it accepts hold
// only http(s) hosts.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/settings.h"
#include "fuzz_input.h"

using corvane::fuzz::Require;

namespace {

bool WebAddressOrEmpty(std::string_view address) {
  return address.empty() || address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A new name for every input: the INI reader caches files by name and modification time.
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              ("corvane-settings-fuzz-" + std::to_string(getpid()));
  static unsigned long serial = 0;
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / ("corvane-" + std::to_string(++serial) + ".ini");
  {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const corvane::SettingsResult result = corvane::LoadSettings(path.string(), true);
  std::filesystem::remove(path);
  if (result.ok()) {
    const corvane::SourceConfig& config = result.config;
    Require(!config.taobao_base.empty() && WebAddressOrEmpty(config.taobao_base) &&
                WebAddressOrEmpty(config.coupon_root) && WebAddressOrEmpty(config.update_base),
            "accepted hosts are http(s) addresses");
    Require(config.fetch.max_body_bytes > 0, "accepted body cap is positive");
  } else {
    Require(result.error.find(path.string()) != std::string::npos, "an error names the file");
  }
  return 0;
}
