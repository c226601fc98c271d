#include "cli/cli.h"

#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "update/update_texts.h"

namespace corvane {
namespace {

struct Command {
  std::string_view name;
  std::string_view usage;
  std::size_t min_words;  // words after the command name
  std::size_t max_words;
  std::set<std::string> options;  // besides the global ones
  int (*run)(CliContext&);
};

const std::set<std::string>& ValueOptions() {
  static const std::set<std::string> options = {
      "--config", "--taobao-base", "--coupon-root", "--update-base", "--format",
      "--sort",   "--page",        "--charset",     "--dir",         "--pages",
      "--days"};
  return options;
}

const std::set<std::string>& SwitchOptions() {
  static const std::set<std::string> options = {"--demo",  "--help",        "--version",
                                                "--bytes", "--ignore-case", "--multiline",
                                                "--first", "--check-only"};
  return options;
}

const std::set<std::string>& GlobalOptions() {
  static const std::set<std::string> options = {"--demo",        "--config",      "--taobao-base",
                                                "--coupon-root", "--update-base", "--help",
                                                "--version"};
  return options;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"search",
       "search taobao|listing|keyword KEYWORD [--sort S] [--page N] [--format table|tsv|csv|json]",
       2,
       2,
       {"--sort", "--page", "--format"},
       RunSearch},
      {"quick", "quick KEYWORD [--format table|tsv|csv|json]", 1, 1, {"--format"}, RunQuick},
      {"deals",
       "deals KEYWORD [--pages N] [--format table|tsv|csv|json]",
       1,
       1,
       {"--pages", "--format"},
       RunDeals},
      {"parse",
       "parse taobao|listing|keyword|quick FILE [--charset gbk|utf-8] "
       "[--format table|tsv|csv|json]",
       2,
       2,
       {"--charset", "--format"},
       RunParse},
      {"update",
       "update [--check-only] [--dir DIR] [--format table|json]",
       0,
       0,
       {"--check-only", "--dir", "--format"},
       RunUpdate},
      {"fetch", "fetch URL [--bytes]", 1, 1, {"--bytes"}, RunFetch},
      {"encode", "encode TEXT [--charset gbk|utf-8]", 1, 1, {"--charset"}, RunEncode},
      {"unescape", "unescape TEXT", 1, 1, {}, RunUnescape},
      {"match",
       "match PATTERN [FILE] [--ignore-case] [--multiline] [--first]",
       1,
       2,
       {"--ignore-case", "--multiline", "--first"},
       RunMatch},
      {"history",
       "history TEXT [--days N] [--format table|tsv|csv|json]",
       1,
       1,
       {"--days", "--format"},
       RunHistory},
      {"config", "config show | config path | config set KEY VALUE", 1, 3, {}, RunConfig},
  };
  return commands;
}

void WriteHelp(std::ostream& out) {
  out << "usage: corvane-cli [global options] COMMAND ...\n\ncommands:\n";
  for (const auto& command : Commands()) out << "  " << command.usage << "\n";
  out << "\nglobal options:\n"
         "  --demo              start the sample site on 127.0.0.1 and point every host at it\n"
         "  --config FILE       settings file (default: corvane.ini in the configuration folder)\n"
         "  --taobao-base URL   product search address (default https://s.taobao.com)\n"
         "  --coupon-root URL   coupon site root\n"
         "  --update-base URL   update server\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "\nsort words: taobao default, renqi-desc, sale-desc (default), credit-desc, price-asc,\n"
         "price-desc; listing sell, price, t (default). Pages count from 1.\n"
         "deals reads pages 1 to N (default 1, at most 50) of the product search (overall\n"
         "ranking), the listing (sort t) and the keyword search at once, looks up the coupon of\n"
         "every product search record by its name (the quick query), merges the records of one\n"
         "product (the id in its product address) and ranks the products by the price a buyer\n"
         "pays: the price after coupon, else the original price; lowest first. A source that\n"
         "fails is named on standard error and the others still rank.\n"
         "search adds the records it shows to the price history (history/enabled, history/path);\n"
         "a history that cannot be written is a warning, and the exit code stays that of the\n"
         "search. history lists the products whose name holds TEXT or whose id is TEXT.\n"
         "exit codes: 0 the command ran (zero records included), 1 the network or a file failed,\n"
         "the site answered with an error status and nothing to show (deals: every source did),\n"
         "or the output could not be written, 2 a usage or configuration error.\n";
}

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in) {
  CliContext ctx{.args = SplitArguments(argc, argv, ValueOptions(), SwitchOptions()),
                 .usage = "COMMAND ...",
                 .out = out,
                 .err = err,
                 .in = in,
                 .config = {},
                 .settings_path = {},
                 .demo = nullptr,
                 .err_is_terminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1};
  if (ctx.args.Has("--version") && ctx.args.error.empty()) {
    out << "corvane-cli " << kOwnVersion << "\n";
    return kExitOk;
  }
  if (ctx.args.Has("--help") || (ctx.args.error.empty() && ctx.args.words.empty())) {
    WriteHelp(ctx.args.Has("--help") ? out : err);
    return ctx.args.Has("--help") ? kExitOk : kExitUsage;
  }
  if (!ctx.args.error.empty()) return ctx.UsageError(ctx.args.error);
  const Command* command = nullptr;
  for (const auto& c : Commands()) {
    if (c.name == ctx.args.words.front()) command = &c;
  }
  if (!command) return ctx.UsageError("unknown command \"" + ctx.args.words.front() + "\"");
  ctx.usage = command->usage;
  for (const auto& [name, value] : ctx.args.options) {
    if (!GlobalOptions().count(name) && !command->options.count(name)) {
      return ctx.UsageError(name + " does not apply to " + std::string(command->name));
    }
  }
  const std::size_t words = ctx.args.words.size() - 1;
  if (words < command->min_words || words > command->max_words) {
    return ctx.UsageError(words < command->min_words ? "too few arguments" : "too many arguments");
  }
  return command->run(ctx);
}

}  // namespace

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in) {
  const int code = RunCommandLine(argc, argv, out, err, in);
  // Output that never arrived (a full disk, a closed reader) is no success.
  out.flush();
  if (!out && code == kExitOk) {
    err << "corvane-cli: cannot write the output (is the disk full, or the reader gone?)\n";
    return kExitFailed;
  }
  return code;
}

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return RunCli(argc, argv, out, err, std::cin);
}

}  // namespace corvane
