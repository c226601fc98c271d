/*
 * Gives every command the shared steps it needs through CliContext: usage errors and failures are
 * written to `err`, the settings file is loaded before --demo and the host options are applied,
 * and option values are turned into checked numbers, formats, GBK-writable text or input bytes.
 * Each checker writes its own message before it returns nullopt or false, so a caller need not
 * write one.
 */
#include "cli/cli_context.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/demo_site.h"
#include "app/settings.h"
#include "text/codepage.h"

namespace corvane {

// Always returns kExitUsage, so a caller can write `return ctx.UsageError(...)`.
int CliContext::UsageError(std::string_view message) const {
  err << "corvane-cli: " << message << "\n"
      << "usage: corvane-cli [global options] " << usage << "\n"
      << "(corvane-cli --help lists every command and option)\n";
  return kExitUsage;
}

int CliContext::Fail(std::string_view message, int code) const {
  err << "corvane-cli: " << message << "\n";
  return code;
}

int CliContext::PrepareConfig() {
  const bool explicit_file = args.Has("--config");
  // An empty default path skips loading and leaves `config` as it was.
  settings_path = explicit_file ? args.Value("--config") : DefaultSettingsPath();
  if (!settings_path.empty()) {
    SettingsResult loaded = LoadSettings(settings_path, explicit_file);
    if (!loaded.ok()) return Fail(loaded.error, kExitUsage);
    config = loaded.config;
  }
  // The demo site starts after the file is read, so it is handed the loaded config, and before the
  // host options, which therefore override where it points the hosts.
  if (args.Has("--demo")) {
    std::string why;
    demo = StartDemoSite(config, &why);
    if (!demo) return Fail("the sample site could not be started: " + why);
  }
  // Host options given on the command line win over the file and over --demo.
  static constexpr std::pair<std::string_view, std::string_view> kHostOptions[] = {
      {"--taobao-base", "hosts/taobao_base"},
      {"--coupon-root", "hosts/coupon_root"},
      {"--update-base", "hosts/update_base"},
  };
  for (const auto& [option, key] : kHostOptions) {
    if (!args.Has(option)) continue;
    // A bad host value is a usage error naming the option, as "--coupon-root " followed by
    // ApplySetting's reason.
    if (std::string why = ApplySetting(config, key, args.Value(option)); !why.empty()) {
      return UsageError(std::string(option) + " " + why);
    }
  }
  return kExitOk;
}

// Returns false after saying where to set the coupon root, naming the settings file when its path
// is known.
bool CliContext::RequireCouponRoot() const {
  if (!config.coupon_root.empty()) return true;
  Fail("coupon site root is not configured: set hosts/coupon_root in " +
           (settings_path.empty() ? std::string("the settings file") : settings_path) +
           " or pass --coupon-root URL (or --demo to try the sample site)",
       kExitUsage);
  return false;
}

std::optional<int> CliContext::WholeNumber(const std::string& option, std::string_view fallback,
                                           int low, int high) const {
  const std::string text = args.Value(option, std::string(fallback));
  int value = 0;
  // from_chars rejects a leading '+' or space, and a figure that overflows int gives an error
  // code; so "3x", "99999999999", and "0" against a range of 1 to 50 all fail with the same
  // message.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    UsageError(option + " must be a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not \"" + text + "\"");
    return std::nullopt;
  }
  return value;
}

std::optional<OutputFormat> CliContext::Format() const {
  auto format = OutputFormatFromWord(args.Value("--format", "table"));
  if (!format) UsageError("--format must be table, tsv, csv or json");
  return format;
}

int CliContext::TerminalWidth() const {
  // Returns 0 when --wide is given, when `out` does not use std::cout's buffer (as in in-process
  // runs), or when standard output is not a terminal.
  if (args.Has("--wide") || out.rdbuf() != std::cout.rdbuf() || ::isatty(STDOUT_FILENO) != 1) {
    return 0;
  }
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  // A terminal that does not say its width: the one most have.
  return 80;
}

std::optional<Text> CliContext::GbkWritable(std::string_view utf8, std::string_view what) const {
  // The GBK bytes serve only as the check; the UTF-8 text is what is returned.
  if (!ToGbk(utf8, what)) return std::nullopt;
  return Text(utf8);
}

std::optional<Gbk> CliContext::ToGbk(std::string_view utf8, std::string_view what) const {
  std::optional<Gbk> gbk = Utf8ToGbkExactly(utf8);
  if (!gbk) {
    UsageError(std::string(what) +
               " must be UTF-8 text whose characters all exist in the GBK code page");
  }
  return gbk;
}

std::optional<std::string> CliContext::ReadInput(const std::string& path) {
  if (path == "-") {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only a bad stream counts as failure; empty input gives an empty string.
    if (in.bad()) {
      Fail("cannot read standard input");
      return std::nullopt;
    }
    return bytes.str();
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    Fail(path + " is a folder, not a file");
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  std::string bytes;
  if (file) {
    // Read in one piece where the size is known (a page can be many megabytes); a stream of
    // unknown size (a pipe) is read to its end.
    std::error_code size_error;
    const auto size = std::filesystem::file_size(path, size_error);
    if (!size_error) {
      // If the file shrank, the read returns fewer bytes, and gcount trims to what came; if the
      // stream is still good afterwards, the append reads on to the real end.
      bytes.resize(static_cast<std::size_t>(size));
      file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<std::size_t>(file.gcount()));
    }
    if (file) bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // A short read leaves eof and fail set but not bad, so it is no error here.
  if (!file.is_open() || file.bad()) {
    Fail("cannot read the file " + path);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace corvane
