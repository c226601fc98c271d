// What every command of corvane-cli works with, and the ways it ends.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/site_process.h"
#include "cli/arguments.h"
#include "cli/output_format.h"
#include "sources/source_config.h"
#include "text/gbk.h"
#include "text/text.h"

namespace corvane {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct CliContext {
  Arguments args;
  std::string_view usage;  // the running command's usage line
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  // Filled by PrepareConfig.
  SourceConfig config;
  std::string settings_path;
  std::unique_ptr<SiteProcess> demo;  // the sample site that --demo started
  // Standard error is a terminal, where a command may show its progress.
  bool err_is_terminal = false;

  // The command's words after the command name.
  const std::string& Word(std::size_t i) const { return args.words.at(i + 1); }

  // Writes "corvane-cli: MESSAGE" and the usage line to err; returns kExitUsage.
  int UsageError(std::string_view message) const;
  // Writes "corvane-cli: MESSAGE" to err; returns `code`.
  int Fail(std::string_view message, int code = kExitFailed) const;

  // Loads the settings file (--config or the default one), starts the sample site for --demo and
  // applies the host options. Returns kExitOk, or the exit code after writing the error.
  int PrepareConfig();
  // True when the coupon site root is set; otherwise writes how to set it and returns false.
  bool RequireCouponRoot() const;

  // The value of `option` (`fallback` when absent) as a whole number from `low` to `high`;
  // nullopt after a usage error has been written.
  std::optional<int> WholeNumber(const std::string& option, std::string_view fallback, int low,
                                 int high) const;
  // --format (default table); nullopt after a usage error has been written.
  std::optional<OutputFormat> Format() const;
  // The width of the terminal the table goes to, when the output is the program's standard
  // output on a terminal and --wide is not given; 0 otherwise (every column, as a pipe gets it).
  int TerminalWidth() const;
  // `utf8` when every character of it exists in GBK as it is (a keyword a source will encode);
  // nullopt after a usage error naming `what` has been written.
  std::optional<Text> GbkWritable(std::string_view utf8, std::string_view what) const;
  // `utf8` converted to GBK, by the same rule.
  std::optional<Gbk> ToGbk(std::string_view utf8, std::string_view what) const;
  // The bytes of FILE, or of standard input for "-"; nullopt after an error has been written.
  std::optional<std::string> ReadInput(const std::string& path);
};

}  // namespace corvane
