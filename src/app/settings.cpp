#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <limits>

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
  return key.starts_with("hosts/") || key.starts_with("charset/") || key.starts_with("fetch/");
}

std::string UnknownKeyError() {
  std::string known;
  for (const auto& rule : KeyRules()) known += (known.empty() ? "" : ", ") + rule.key;
  return "is not a known setting (known: " + known + ")";
}

// QSettings reads an unquoted value with commas as a list; the setting meant the whole line.
std::string ValueText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(QStringLiteral(", ")).toStdString();
  }
  return value.toString().toStdString();
}

// The INI reader takes a ';' in an unquoted value for the start of a comment and drops the rest,
// which would cut a cookie short without a word. Returns the first key of our groups whose
// unquoted value holds a ';', or an empty string.
std::string KeyWithCutValue(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::string group;
  while (!file.atEnd()) {
    std::string line = file.readLine().trimmed().toStdString();
    if (line.starts_with('[') && line.ends_with(']')) {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos || line.starts_with(';') || line.starts_with('#')) continue;
    std::string key = QString::fromStdString(line.substr(0, eq)).trimmed().toStdString();
    std::string value = QString::fromStdString(line.substr(eq + 1)).trimmed().toStdString();
    std::string full = group.empty() || group == "General" ? key : group + "/" + key;
    if (IsOwnGroup(full) && !value.starts_with('"') && value.find(';') != std::string::npos) {
      return full;
    }
  }
  return {};
}

}  // namespace

std::string DefaultSettingsPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty()) return {};
  return (folder + QStringLiteral("/Corvane/corvane.ini")).toStdString();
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

const std::vector<std::string>& SettingsKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const auto& rule : KeyRules()) k.push_back(rule.key);
    return k;
  }();
  return keys;
}

std::string ApplySetting(SourceConfig& config, std::string_view key, std::string_view value) {
  const KeyRule* rule = FindKey(key);
  if (!rule) return UnknownKeyError();
  return rule->set(config, value);
}

SettingsResult LoadSettings(const std::string& path, bool must_exist) {
  SettingsResult result;
  QFileInfo info(QString::fromStdString(path));
  if (!info.exists()) {
    if (must_exist) result.error = "settings file " + path + " does not exist";
    return result;
  }
  if (!info.isFile() || !info.isReadable()) {
    result.error = "settings file " + path + " cannot be read";
    return result;
  }
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  if (file.status() != QSettings::NoError) {
    result.error = "settings file " + path + " is not a well-formed INI file";
    return result;
  }
  if (std::string key = KeyWithCutValue(path); !key.empty()) {
    result.error = "settings file " + path + ": " + key +
                   " holds a ';', which starts a comment: put the value in double quotes";
    return result;
  }
  for (const QString& qkey : file.allKeys()) {
    std::string key = qkey.toStdString();
    if (!IsOwnGroup(key)) continue;
    std::string why = ApplySetting(result.config, key, ValueText(file.value(qkey)));
    if (!why.empty()) {
      result.error = "settings file " + path + ": " + key + " " + why;
      return result;
    }
  }
  return result;
}

std::string StoreSetting(const std::string& path, std::string_view key, std::string_view value) {
  SourceConfig scratch;
  if (std::string why = ApplySetting(scratch, key, value); !why.empty()) {
    return std::string(key) + " " + why;
  }
  QFileInfo info(QString::fromStdString(path));
  QDir folder = info.absoluteDir();
  if (!folder.exists()) {
    if (!QDir().mkpath(folder.absolutePath())) {
      return "cannot create the folder " + folder.absolutePath().toStdString();
    }
    QFile::setPermissions(folder.absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Create the file owner-only before anything is written, so a secret is never readable by
  // others, not even for a moment; QSettings keeps the permissions of the file it replaces.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return "cannot write the settings file " + path;
  bool restricted = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  ::close(fd);
  if (!restricted) return "cannot restrict the permissions of the settings file " + path;
  {
    QSettings file(QString::fromStdString(path), QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
      return "settings file " + path + " is not a well-formed INI file";
    }
    file.setValue(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                  QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    file.sync();
    if (file.status() != QSettings::NoError) return "cannot write the settings file " + path;
  }
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0) {
    return "cannot restrict the permissions of the settings file " + path;
  }
  return {};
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
