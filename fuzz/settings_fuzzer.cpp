// The settings file reader over an arbitrary file: the INI reader gives back every byte it read,
// reads the same whatever kind of line end the file uses, setting one value keeps every other
// line and entry and reads back exactly, and settings it accepts hold only http(s) hosts.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "app/settings.h"
#include "fuzz_input.h"

using corvane::fuzz::Require;

namespace {

bool WebAddressOrEmpty(std::string_view address) {
  return address.empty() || address.starts_with("http://") || address.starts_with("https://");
}

// The file with every line end made an LF.
std::string WithLfLineEnds(std::string_view bytes) {
  std::string text;
  // A CR LF pair becomes one LF and a lone CR becomes an LF; for example, "a\r\r\nb" becomes
  // "a\n\nb".
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      text += bytes[i];
    } else if (i + 1 == bytes.size() || bytes[i + 1] != '\n') {
      text += '\n';
    }
  }
  return text;
}

void CheckLineEnds(const corvane::IniFile& file, std::string_view bytes) {
  const corvane::IniFile lf = corvane::ParseIni(WithLfLineEnds(bytes));
  // The line text itself is not compared, since its line ends differ; only the counts of lines,
  // entries, headers and malformed lines, and each entry's key and raw value in order, must agree.
  bool same = file.lines.size() == lf.lines.size() && file.entries.size() == lf.entries.size() &&
              file.headers.size() == lf.headers.size() &&
              file.malformed.size() == lf.malformed.size();
  for (std::size_t i = 0; same && i < file.entries.size(); ++i) {
    same = file.entries[i].key == lf.entries[i].key &&
           file.entries[i].raw_value == lf.entries[i].raw_value;
  }
  Require(same, "every kind of line end reads alike");
}

bool HasLineEnd(std::string_view line) {
  return line.ends_with('\n') || line.ends_with('\r');
}

// Every line but the key's own is still there, in order and with its own line end; only a last
// line without one may have gained one.
void CheckOtherLinesKept(const corvane::IniFile& before, const corvane::IniFile& after,
                         std::string_view key) {
  // Lines holding an entry for the key may change, so they are marked and left unchecked;
  // entry.line indexes before.lines.
  std::vector<bool> replaced(before.lines.size());
  for (const corvane::IniEntry& entry : before.entries) {
    if (entry.key == key) replaced[entry.line] = true;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < before.lines.size(); ++i) {
    if (replaced[i]) continue;
    const std::string& old = before.lines[i];
    // A line is kept if it is unchanged, or if the old line had no line end and the new one is the
    // old line plus exactly "\n", "\r\n" or "\r".
    const auto same = [&](const std::string& line) {
      if (line == old) return true;
      const std::string_view end = std::string_view(line).substr(std::min(old.size(), line.size()));
      return !HasLineEnd(old) && line.starts_with(old) &&
             (end == "\n" || end == "\r\n" || end == "\r");
    };
    while (at < after.lines.size() && !same(after.lines[at])) ++at;
    Require(at < after.lines.size(), "setting one value keeps every other line");
    ++at;
  }
}

void CheckIniFile(std::string_view bytes, std::string_view key, std::string_view value) {
  corvane::IniFile file = corvane::ParseIni(bytes);
  // Writing the parsed file back must give the input bytes exactly.
  Require(corvane::IniText(file) == bytes, "the INI reader keeps every byte");
  CheckLineEnds(file, bytes);
  // Each raw value is read only to run the reader over it; the result and the reason are dropped.
  for (const corvane::IniEntry& entry : file.entries) {
    std::string why;
    (void)corvane::ReadIniValue(entry.raw_value, &why);
  }
  // The copy is taken before SetIniValue changes `file`, and `before` refers to the copy's
  // entries, so they stay as read.
  const corvane::IniFile unchanged = file;
  const std::vector<corvane::IniEntry>& before = unchanged.entries;
  corvane::SetIniValue(file, key, value);
  // The written text is parsed again, so the checks see what a later reader would see.
  const corvane::IniFile after = corvane::ParseIni(corvane::IniText(file));
  CheckOtherLinesKept(unchanged, after, key);
  bool found = false;
  // Every entry with the key, duplicates included, must read back as the new value.
  for (const corvane::IniEntry& entry : after.entries) {
    if (entry.key != key) continue;
    found = true;
    Require(corvane::ReadIniValue(entry.raw_value, nullptr) == value, "a set value reads back");
  }
  Require(found, "a set value is there");
  // Every entry under another key must survive with its key and raw value unchanged, wherever it
  // now stands.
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
  // An accepted configuration needs a non-empty Taobao host; the other two hosts may be empty.
  if (result.ok()) {
    const corvane::SourceConfig& config = result.config;
    Require(!config.taobao_base.empty() && WebAddressOrEmpty(config.taobao_base) &&
                WebAddressOrEmpty(config.coupon_root) && WebAddressOrEmpty(config.update_base),
            "accepted hosts are http(s) addresses");
  } else {
    // A failed load's error text must contain the file's path.
    Require(result.error.find(path.string()) != std::string::npos, "an error names the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<std::string_view, 4> kKeys = {
      "fetch/user_agent", "hosts/coupon_root", "charset/taobao", "window/last_keyword"};
  corvane::fuzz::FuzzInput input(data, size);
  // One of the four keys is picked by the first byte, modulo four.
  const std::string_view key = kKeys[input.Byte() % kKeys.size()];
  std::string value(input.Text());
  std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });  // values are one line
  const std::string_view bytes = input.Rest();
  CheckIniFile(bytes, key, value);
  CheckLoadSettings(bytes);
  return 0;
}
