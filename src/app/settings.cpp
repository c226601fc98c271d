#include "app/settings.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "app/ini_file.h"
#include "app/user_lock.h"

namespace corvane {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// A header value must stay on one line, or it would smuggle in further headers.
bool HasControlChar(std::string_view value) {
  return std::any_of(value.begin(), value.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::optional<unsigned long long> ParseWhole(std::string_view value, unsigned long long low,
                                             unsigned long long high) {
  unsigned long long number = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, number);
  if (value.empty() || ec != std::errc() || ptr != end || number < low || number > high) {
    return std::nullopt;
  }
  return number;
}

std::string CharsetWord(KeywordCharset charset) {
  return charset == KeywordCharset::kGbk ? "gbk" : "utf-8";
}

std::string SetCharset(KeywordCharset& target, std::string_view value) {
  if (EqualsIgnoringCase(value, "utf-8") || EqualsIgnoringCase(value, "utf8")) {
    target = KeywordCharset::kUtf8;
  } else if (EqualsIgnoringCase(value, "gbk")) {
    target = KeywordCharset::kGbk;
  } else {
    return "must be utf-8 or gbk, not \"" + std::string(value) + "\"";
  }
  return {};
}

template <typename Number>
std::string SetNumber(Number& target, std::string_view value, unsigned long long low,
                      unsigned long long high) {
  auto number = ParseWhole(value, low, high);
  if (!number) {
    return "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
           ", not \"" + std::string(value) + "\"";
  }
  target = static_cast<Number>(*number);
  return {};
}

std::string SetHost(std::string& target, std::string_view value, std::string_view fallback) {
  if (value.empty()) {
    target = std::string(fallback);
    return {};
  }
  auto address = NormaliseBaseAddress(value);
  if (!address) {
    return "must be an http or https address with a host and no path or query (like "
           "http://example.com:8080), not \"" +
           std::string(value) + "\"";
  }
  target = *address;
  return {};
}

std::string SetSwitch(bool& target, std::string_view value) {
  if (EqualsIgnoringCase(value, "true")) {
    target = true;
  } else if (EqualsIgnoringCase(value, "false")) {
    target = false;
  } else {
    return "must be true or false, not \"" + std::string(value) + "\"";
  }
  return {};
}

std::string SetLine(std::string& target, std::string_view value) {
  if (HasControlChar(value)) return "must be a single line without control characters";
  target = std::string(value);
  return {};
}

// The proxy address with any user name and password replaced, so it can be shown.
std::string MaskProxy(const std::string& proxy) {
  auto at = proxy.rfind('@');
  if (at == std::string::npos) return proxy;
  auto scheme = proxy.find("://");
  std::string head = scheme != std::string::npos && scheme < at ? proxy.substr(0, scheme + 3) : "";
  return head + "(hidden)" + proxy.substr(at);
}

// Where the password of a proxy address stands: from after the ':' of its user part to the
// '@'; nullopt when the address has none.
std::optional<std::pair<std::size_t, std::size_t>> PasswordSpan(std::string_view proxy) {
  const std::size_t scheme = proxy.find("://");
  const std::size_t host = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t end = std::min(proxy.find_first_of("/?#", host), proxy.size());
  const std::size_t at = proxy.substr(0, end).rfind('@');
  if (at == std::string_view::npos || at < host) return std::nullopt;
  const std::size_t colon = proxy.substr(0, at).find(':', host);
  if (colon == std::string_view::npos) return std::nullopt;
  return std::pair{colon + 1, at};
}

struct KeyRule {
  std::string key;
  std::function<std::string(SourceConfig&, std::string_view)> set;
  std::function<std::string(const SourceConfig&)> show;
};

const std::vector<KeyRule>& KeyRules() {
  static const std::vector<KeyRule> rules = [] {
    const SourceConfig defaults;
    constexpr auto kLongMax = static_cast<unsigned long long>(std::numeric_limits<long>::max());
    std::vector<KeyRule> s;
    s.push_back({"hosts/taobao_base",
                 [d = defaults.taobao_base](SourceConfig& c, std::string_view v) {
                   return SetHost(c.taobao_base, v, d);
                 },
                 [](const SourceConfig& c) { return c.taobao_base; }});
    s.push_back({"hosts/coupon_root",
                 [](SourceConfig& c, std::string_view v) { return SetHost(c.coupon_root, v, ""); },
                 [](const SourceConfig& c) { return c.coupon_root; }});
    s.push_back({"hosts/update_base",
                 [](SourceConfig& c, std::string_view v) { return SetHost(c.update_base, v, ""); },
                 [](const SourceConfig& c) { return c.update_base; }});
    s.push_back(
        {"charset/taobao",
         [](SourceConfig& c, std::string_view v) { return SetCharset(c.taobao_charset, v); },
         [](const SourceConfig& c) { return CharsetWord(c.taobao_charset); }});
    s.push_back(
        {"charset/coupon",
         [](SourceConfig& c, std::string_view v) { return SetCharset(c.coupon_charset, v); },
         [](const SourceConfig& c) { return CharsetWord(c.coupon_charset); }});
    s.push_back({"fetch/connect_timeout_ms",
                 [=](SourceConfig& c, std::string_view v) {
                   return SetNumber(c.fetch.connect_timeout_ms, v, 1,
                                    std::min(kLongMax, 3'600'000ULL));
                 },
                 [](const SourceConfig& c) { return std::to_string(c.fetch.connect_timeout_ms); }});
    s.push_back({"fetch/total_timeout_ms",
                 [=](SourceConfig& c, std::string_view v) {
                   return SetNumber(c.fetch.total_timeout_ms, v, 1,
                                    std::min(kLongMax, 3'600'000ULL));
                 },
                 [](const SourceConfig& c) { return std::to_string(c.fetch.total_timeout_ms); }});
    s.push_back({"fetch/max_body_bytes",
                 [](SourceConfig& c, std::string_view v) {
                   return SetNumber(c.fetch.max_body_bytes, v, 1, 1ULL << 32);
                 },
                 [](const SourceConfig& c) { return std::to_string(c.fetch.max_body_bytes); }});
    s.push_back({"fetch/download_max_bytes",
                 [](SourceConfig& c, std::string_view v) {
                   return SetNumber(c.download.max_bytes, v, 1, 1ULL << 32);
                 },
                 [](const SourceConfig& c) { return std::to_string(c.download.max_bytes); }});
    s.push_back({"fetch/download_stall_seconds",
                 [](SourceConfig& c, std::string_view v) {
                   return SetNumber(c.download.stall_seconds, v, 1, 3600);
                 },
                 [](const SourceConfig& c) { return std::to_string(c.download.stall_seconds); }});
    s.push_back({"fetch/max_redirects",
                 [](SourceConfig& c, std::string_view v) {
                   return SetNumber(c.fetch.max_redirects, v, 0, 50);
                 },
                 [](const SourceConfig& c) { return std::to_string(c.fetch.max_redirects); }});
    s.push_back({"fetch/user_agent",
                 [](SourceConfig& c, std::string_view v) { return SetLine(c.fetch.user_agent, v); },
                 [](const SourceConfig& c) { return c.fetch.user_agent; }});
    s.push_back({"fetch/cookie",
                 [](SourceConfig& c, std::string_view v) { return SetLine(c.fetch.cookie, v); },
                 [](const SourceConfig& c) {
                   return std::string(c.fetch.cookie.empty() ? "" : "(set, hidden)");
                 }});
    s.push_back({"fetch/proxy",
                 [](SourceConfig& c, std::string_view v) { return SetLine(c.fetch.proxy, v); },
                 [](const SourceConfig& c) { return MaskProxy(c.fetch.proxy); }});
    // Certificates trusted in place of the system's (a private site's own); peers are always
    // verified, so this is the one way to reach a site with a certificate of its own making.
    s.push_back({"fetch/ca_file",
                 [](SourceConfig& c, std::string_view v) { return SetLine(c.fetch.ca_file, v); },
                 [](const SourceConfig& c) { return c.fetch.ca_file; }});
    s.push_back(
        {"history/enabled",
         [](SourceConfig& c, std::string_view v) { return SetSwitch(c.history.enabled, v); },
         [](const SourceConfig& c) { return std::string(c.history.enabled ? "true" : "false"); }});
    // Empty: the default file in the user's data folder (app/history_store.h).
    s.push_back({"history/path",
                 [](SourceConfig& c, std::string_view v) { return SetLine(c.history.path, v); },
                 [](const SourceConfig& c) { return c.history.path; }});
    return s;
  }();
  return rules;
}

const KeyRule* FindKey(std::string_view key) {
  for (const auto& rule : KeyRules()) {
    if (rule.key == key) return &rule;
  }
  return nullptr;
}

bool IsOwnGroup(std::string_view key) {
  return key.starts_with("hosts/") || key.starts_with("charset/") || key.starts_with("fetch/") ||
         key.starts_with("history/");
}

std::string UnknownKeyError() {
  std::string known;
  for (const auto& rule : KeyRules()) known += (known.empty() ? "" : ", ") + rule.key;
  return "is not a known setting (known: " + known + ")";
}

std::string ReadFileBytes(const std::string& path, bool* ok) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes;
  if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  *ok = file.is_open() && !file.bad();
  return bytes;
}

// Replaces the file at `path` with `bytes` by way of a new file beside it that only its owner can
// read and write, so a reader never sees half a file and a secret is never readable by others.
bool WriteOwnerOnly(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());  // created with mode 0600
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = wrote > 0;
    if (ok) done += static_cast<std::size_t>(wrote);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// How long a store waits for another program's store of the same file: each holds the lock for
// one read and one write of a small file.
constexpr std::chrono::milliseconds kSettingsLockWait{5000};

// The file that `path` names once its symbolic links are followed, whether it exists or not (a
// dangling link names the file it would make). nullopt for a loop of links or one that cannot
// be read.
std::optional<std::filesystem::path> FileBehindLinks(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  fs::path file = path;
  for (int hops = 0; hops < 40; ++hops) {  // as many as the system follows
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) return file;
    const fs::path next = fs::read_symlink(file, error);
    if (error) return std::nullopt;
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return std::nullopt;
}

// The first fault in the groups of these settings that would make a value read wrongly or get
// lost on the next write: a line that is not an INI line, a value that cannot be read, a key given
// twice. The lines of the keys in `replaced`, whose values are about to be replaced, do not count.
// Returns an empty string when there is none.
std::string FileFault(const IniFile& ini, const std::set<std::string_view>& replaced) {
  for (const IniLine& bad : ini.malformed) {
    if (IsOwnGroup(bad.group + "/")) {
      return "line " + std::to_string(bad.line + 1) +
             " is neither a [group], a name = value line nor a comment";
    }
  }
  std::set<std::string_view> seen;
  for (const IniEntry& entry : ini.entries) {
    if (!IsOwnGroup(entry.key) || replaced.contains(entry.key)) continue;
    if (!seen.insert(entry.key).second) return entry.key + " is given twice";
    std::string why;
    if (!ReadIniValue(entry.raw_value, &why)) return entry.key + " " + why;
  }
  return {};
}

}  // namespace

std::string DefaultSettingsPath() {
  // The XDG rule: $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
  std::string folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/Corvane/corvane.ini";
}

std::optional<std::string> NormaliseBaseAddress(std::string_view value) {
  std::string scheme;
  if (StartsWithIgnoringCase(value, "http://")) {
    scheme = "http://";
  } else if (StartsWithIgnoringCase(value, "https://")) {
    scheme = "https://";
  } else {
    return std::nullopt;
  }
  std::string_view rest = value.substr(scheme.size());
  if (rest.ends_with('/')) rest.remove_suffix(1);
  std::string_view host = rest;
  std::string_view port;
  if (auto colon = rest.rfind(':'); colon != std::string_view::npos && !rest.ends_with(']')) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (!ParseWhole(port, 1, 65535)) return std::nullopt;
  }
  bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  if (bracketed) {
    auto inner = host.substr(1, host.size() - 2);
    bool ok = std::all_of(inner.begin(), inner.end(), [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
    if (!ok) return std::nullopt;
  } else if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar) ||
             host.front() == '.' || host.front() == '-') {
    return std::nullopt;
  }
  std::string out = scheme;
  for (char c : host) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!port.empty()) out += ":" + std::string(port);
  return out;
}

std::vector<std::string_view> SettingKeys() {
  std::vector<std::string_view> keys;
  for (const auto& rule : KeyRules()) keys.emplace_back(rule.key);
  return keys;
}

std::string ApplySetting(SourceConfig& config, std::string_view key, std::string_view value) {
  const KeyRule* rule = FindKey(key);
  if (!rule) return UnknownKeyError();
  return rule->set(config, value);
}

SettingsResult LoadSettings(const std::string& path, bool must_exist) {
  SettingsResult result;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    if (must_exist) result.error = "settings file " + path + " does not exist";
    return result;
  }
  bool read = false;
  const std::string bytes =
      std::filesystem::is_regular_file(status) ? ReadFileBytes(path, &read) : std::string();
  if (!read) {
    result.error = "settings file " + path + " cannot be read";
    return result;
  }
  const IniFile ini = ParseIni(bytes);
  if (std::string fault = FileFault(ini, {}); !fault.empty()) {
    result.error = "settings file " + path + ": " + fault;
    return result;
  }
  for (const IniEntry& entry : ini.entries) {
    if (!IsOwnGroup(entry.key)) continue;
    const std::string value = ReadIniValue(entry.raw_value, nullptr).value_or("");
    if (std::string why = ApplySetting(result.config, entry.key, value); !why.empty()) {
      result.error = "settings file " + path + ": " + entry.key + " " + why;
      return result;
    }
  }
  return result;
}

std::string StoreSetting(const std::string& path, std::string_view key, std::string_view value) {
  const SettingChange change{std::string(key), std::string(value)};
  return StoreSettings(path, {&change, 1});
}

std::string StoreSettings(const std::string& path, std::span<const SettingChange> changes) {
  std::set<std::string_view> keys;
  for (const SettingChange& change : changes) {
    SourceConfig scratch;
    if (std::string why = ApplySetting(scratch, change.key, change.value); !why.empty()) {
      return change.key + " " + why;
    }
    keys.insert(change.key);
  }
  if (changes.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code error;
  // Through a link the file it points at is written, not the link replaced, also when that file
  // is yet to be made.
  const std::optional<fs::path> target = FileBehindLinks(path);
  if (!target) return "cannot follow the links of the settings file " + path;
  const fs::path folder = target->parent_path().empty() ? fs::path(".") : target->parent_path();
  if (!fs::exists(folder, error)) {
    // Another store may make the folder at the same moment: what counts is that it is there.
    if (!fs::create_directories(folder, error)) {
      if (!fs::is_directory(folder)) {
        return "cannot create the folder " + folder.string() +
               (error ? ": " + error.message() : std::string());
      }
    } else {
      fs::permissions(folder, fs::perms::owner_all, error);
    }
  }
  // Read, change and write under the lock: a store made meanwhile by another program is read
  // here and kept, never written over.
  std::string why;
  const std::optional<UserLock> lock =
      UserLock::Take(target->string(), UserLock::Kind::kExclusive, kSettingsLockWait, {}, why);
  if (!lock) return "cannot lock the settings file " + path + ": " + why;
  std::string bytes;
  if (fs::exists(*target, error)) {
    bool read = false;
    if (fs::is_regular_file(*target, error)) bytes = ReadFileBytes(target->string(), &read);
    if (!read) return "cannot read the settings file " + path;
  }
  IniFile ini = ParseIni(bytes);
  // A fault elsewhere in the file would be kept as it is but go unnoticed, or be read wrongly.
  if (std::string fault = FileFault(ini, keys); !fault.empty()) {
    return "settings file " + path + ": " + fault + "; nothing was changed";
  }
  for (const SettingChange& change : changes) SetIniValue(ini, change.key, change.value);
  return WriteOwnerOnly(target->string(), IniText(ini)) ? std::string()
                                                        : "cannot write the settings file " + path;
}

std::string ProxyWithPasswordHidden(std::string_view proxy) {
  std::string shown(proxy);
  if (const auto span = PasswordSpan(proxy)) {
    shown.replace(span->first, span->second - span->first, kHiddenPassword);
  }
  return shown;
}

std::string ProxyWithPasswordRestored(std::string_view text, std::string_view current) {
  std::string restored(text);
  const auto typed = PasswordSpan(text);
  const auto kept = PasswordSpan(current);
  if (typed && kept && text.substr(typed->first, typed->second - typed->first) == kHiddenPassword) {
    restored.replace(typed->first, typed->second - typed->first,
                     current.substr(kept->first, kept->second - kept->first));
  }
  return restored;
}

std::string DescribeSettings(const SourceConfig& config) {
  std::string out;
  for (const auto& rule : KeyRules()) {
    std::string shown = rule.show(config);
    out += rule.key + " = " + (shown.empty() ? "(not set)" : shown) + "\n";
  }
  return out;
}

}  // namespace corvane
