// The settings file reader over an arbitrary file: the INI reader gives back every byte it read,
// setting one value keeps every other entry and reads back exactly, and settings it accepts
// hold only http(s) hosts.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/ini_file.h"
#include "app/settings.h"
#include "fuzz_input.h"

using corvane::fuzz::Require;

namespace {

bool WebAddressOrEmpty(std::string_view address) {
  return address.empty() || address.starts_with("http://") || address.starts_with("https://");
}

void CheckIniFile(std::string_view bytes, std::string_view key, std::string_view value) {
  corvane::IniFile file = corvane::ParseIni(bytes);
  Require(corvane::IniText(file) == bytes, "the INI reader keeps every byte");
  for (const corvane::IniEntry& entry : file.entries) {
    std::string why;
    (void)corvane::ReadIniValue(entry.raw_value, &why);
  }
  const std::vector<corvane::IniEntry> before = file.entries;
  corvane::SetIniValue(file, key, value);
  const corvane::IniFile after = corvane::ParseIni(corvane::IniText(file));
  bool found = false;
  for (const corvane::IniEntry& entry : after.entries) {
    if (entry.key != key) continue;
    found = true;
    Require(corvane::ReadIniValue(entry.raw_value, nullptr) == value, "a set value reads back");
  }
  Require(found, "a set value is there");
  for (const corvane::IniEntry& old : before) {
    if (old.key == key) continue;
    bool kept = false;
    for (const corvane::IniEntry& entry : after.entries) {
      kept = kept || (entry.key == old.key && entry.raw_value == old.raw_value);
    }
    Require(kept, "setting one value keeps every other entry");
  }
}

void CheckLoadSettings(std::string_view bytes) {
  // A new name for every input, removed at once.
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              ("corvane-settings-fuzz-" + std::to_string(getpid()));
  static unsigned long serial = 0;
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / ("corvane-" + std::to_string(++serial) + ".ini");
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const corvane::SettingsResult result = corvane::LoadSettings(path.string(), true);
  std::filesystem::remove(path);
  if (result.ok()) {
    const corvane::SourceConfig& config = result.config;
    Require(!config.taobao_base.empty() && WebAddressOrEmpty(config.taobao_base) &&
                WebAddressOrEmpty(config.coupon_root) && WebAddressOrEmpty(config.update_base),
            "accepted hosts are http(s) addresses");
  } else {
    Require(result.error.find(path.string()) != std::string::npos, "an error names the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<std::string_view, 4> kKeys = {
      "fetch/user_agent", "hosts/coupon_root", "charset/taobao", "window/last_keyword"};
  corvane::fuzz::FuzzInput input(data, size);
  const std::string_view key = kKeys[input.Byte() % kKeys.size()];
  std::string value(input.Text());
  std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });  // values are one line
  const std::string_view bytes = input.Rest();
  CheckIniFile(bytes, key, value);
  CheckLoadSettings(bytes);
  return 0;
}
