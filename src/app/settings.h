// Settings shared by both front ends: the hosts, the keyword charsets, the fetch options and the
// price history, kept in an INI file (corvane.ini) in the user's configuration folder. Options
// given on the command line are applied on top with the same validation.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/source_config.h"

namespace corvane {

// The settings file of the current user: "<configuration folder>/Corvane/corvane.ini", the folder
// being $XDG_CONFIG_HOME when that is an absolute path, else $HOME/.config. Returns an empty
// string when neither names a folder.
std::string DefaultSettingsPath();

// The value every host setting must have: an http or https address with a host and an optional
// port, nothing after it but one trailing slash (which is dropped). Returns the normalised address,
// or nullopt when `value` is not such an address.
std::optional<std::string> NormaliseBaseAddress(std::string_view value);

struct SettingsResult {
  SourceConfig config;
  std::string error;  // empty on success; otherwise names the key and the file
  bool ok() const { return error.empty(); }
};

// Reads `path` over the defaults of SourceConfig; values are taken byte for byte, as
// app/ini_file.h reads them. A missing file gives the defaults when `must_exist` is false and an
// error when it is true. In the known groups (hosts, charset, fetch, history) a value that cannot
// be read whole (an unquoted ';', say), a line that is no INI line, a key given twice, an unknown
// key and a bad value are errors; other groups are left to other readers.
SettingsResult LoadSettings(const std::string& path, bool must_exist);

// The keys ApplySetting knows ("hosts/coupon_root", ...), in the order the settings list them.
std::vector<std::string_view> SettingKeys();

// Checks `value` for `key` and sets it in `config`. Returns an empty string on success, else the
// reason, worded to follow the key ("must be ...", "is not a known setting ...").
std::string ApplySetting(SourceConfig& config, std::string_view key, std::string_view value);

// Sets `key` to `value` in the file at `path` (created, with its folder, when missing), after
// checking it as ApplySetting does. Only the key's line changes; every other line stays as it
// was. A file whose known groups LoadSettings could not read whole (the key's own old line aside)
// is left alone. The file is read, changed and replaced as a whole under the user's lock of it
// (app/user_lock.h), so that two stores at once both keep their keys; it is readable and
// writable by its owner only. Through a symbolic link, dangling or not, the file it names is
// written and the link kept. Returns an empty string on success, else an error that names the key
// or the file.
std::string StoreSetting(const std::string& path, std::string_view key, std::string_view value);

struct SettingChange {
  std::string key;    // "group/name", as ApplySetting takes it
  std::string value;  // as it is to be read back
};

// StoreSetting for several keys in one replacement of the file: every value is checked first,
// and when any is refused, or the file cannot be read whole, nothing is written. Nothing is
// written for an empty list either. Returns an empty string on success, else an error that names
// the key or the file.
std::string StoreSettings(const std::string& path, std::span<const SettingChange> changes);

// What a box shows in place of a proxy's password: six dots, which no address holds (a password
// in an address is percent-encoded ASCII).
inline constexpr std::string_view kHiddenPassword = "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF";

// The proxy address with its password, when it has one ("http://user:password@host"), replaced
// by kHiddenPassword; the address unchanged when it has none.
std::string ProxyWithPasswordHidden(std::string_view proxy);

// The proxy address that `text` (a box that showed ProxyWithPasswordHidden(current)) stands for:
// `text` with current's password put back where it still shows kHiddenPassword; `text` as it is
// otherwise (the user typed a password, or none).
std::string ProxyWithPasswordRestored(std::string_view text, std::string_view current);

// "key = value" lines for every key; a cookie shows only whether it is set, and the user name and
// password of a proxy address are hidden.
std::string DescribeSettings(const SourceConfig& config);

}  // namespace corvane
