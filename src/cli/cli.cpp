/*
 * Dispatches corvane-cli. The command line is split using every value and switch option that any
 * command knows, and its first word is looked up in a fixed command table. RunCommandLine then
 * checks, in a set order, --version, --help, the split error, the command name, which options
 * apply and how many words follow. Only after that does it call the command's run function with a
 * CliContext that holds the streams. The same table drives the full help, each command's usage
 * line and the "did you mean" names. RunCli wraps RunCommandLine so that output lost on flush
 * turns a success into a failure.
 */
#include "cli/cli.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "cli/nearest_words.h"
#include "sources/source_table.h"
#include "update/update_texts.h"

namespace corvane {
namespace {

// Shopper commands come first in the help, tools after.
enum class CommandGroup { kShopper, kTool };

// One row of the command table; `name` matches the first word exactly, and `usage` is what
// UsageError prints once the command is named.
struct Command {
  std::string_view name;
  std::string_view usage;
  // For the help: the command's words, and what it does (wrapped when written).
  std::string_view help_words;
  // help_words fills the left column of the help; help_text is wrapped by WriteCommands at spaces
  // only.
  std::string_view help_text;
  CommandGroup group;
  // Counted without the command name: "watch add 123" has two words, within watch's range of 1 to
  // 2.
  std::size_t min_words;  // words after the command name
  std::size_t max_words;
  // Only options listed here or in GlobalOptions are let through for this command by
  // RunCommandLine.
  std::set<std::string> options;  // besides the global ones
  int (*run)(CliContext&);
};

// search KEYWORD searches the product search; a source's word alone lacks its keyword.
int RunSearchOfKeyword(CliContext& ctx) {
  // The words include "search" itself, so two words means one argument; a lone source word such as
  // "listing" has no keyword to search for.
  if (ctx.args.words.size() == 2) {
    if (SourceFromWord(ctx.Word(0))) {
      return ctx.UsageError("too few arguments: search " + ctx.Word(0) +
                            " takes a KEYWORD (a keyword alone searches the product search)");
    }
    // "search 连衣裙" becomes "search taobao 连衣裙", the two-argument form that names the product
    // search as its source.
    ctx.args.words.insert(ctx.args.words.begin() + 1, "taobao");
  }
  return RunSearch(ctx);
}

// Every option that takes a value for some command, because SplitArguments must know which options
// consume the next argument before the command is known; whether an option applies is checked
// later in RunCommandLine.
const std::set<std::string>& ValueOptions() {
  static const std::set<std::string> options = {
      "--config", "--taobao-base", "--coupon-root", "--update-base", "--format", "--sort",
      "--page",   "--charset",     "--dir",         "--pages",       "--days",   "--below"};
  return options;
}

// "-h" is listed beside "--help"; because it starts with a single dash, it is never split at '='.
const std::set<std::string>& SwitchOptions() {
  static const std::set<std::string> options = {
      "--demo",  "--help",       "--version", "--bytes", "--ignore-case", "--multiline",
      "--first", "--check-only", "-h",        "--wide",  "--notify"};
  return options;
}

// Allowed with every command; --help, -h and --version are also handled before any command runs.
const std::set<std::string>& GlobalOptions() {
  static const std::set<std::string> options = {
      "--demo", "--config", "--taobao-base", "--coupon-root", "--update-base",
      "--help", "-h",       "--version"};
  return options;
}

const std::vector<Command>& Commands() {
  using enum CommandGroup;
  // Built once on first use; the order here is the order of the help and of the names offered to
  // DidYouMean.
  static const std::vector<Command> commands = {
      {"search",
       "search [taobao|listing|keyword] KEYWORD [--sort S] [--page N] "
       "[--format table|tsv|csv|json]",
       "search SOURCE KEYWORD",
       "one page of products of a source: taobao (the product search), listing (the coupon "
       "site's listing) or keyword (its keyword search); a KEYWORD alone searches the product "
       "search; --sort S, --page N, --format F",
       kShopper,
       1,
       2,
       {"--sort", "--page", "--format", "--wide"},
       RunSearchOfKeyword},
      {"quick",
       "quick KEYWORD [--format table|tsv|csv|json]",
       "quick KEYWORD",
       "the coupon site's quick coupon query: link, struck-out price, price after coupon "
       "(the table: each answer's product name first); --format F",
       kShopper,
       1,
       1,
       {"--format", "--wide"},
       RunQuick},
      {"deals",
       "deals KEYWORD [--pages N] [--format table|tsv|csv|json]",
       "deals KEYWORD",
       "the lowest price a buyer pays for each product, across every source, coupons looked "
       "up; --pages N (1 to 50, default 1), --format F",
       kShopper,
       1,
       1,
       {"--pages", "--format", "--wide"},
       RunDeals},
      {"history",
       "history TEXT [--days N] [--format table|tsv|csv|json]",
       "history TEXT",
       "the prices seen of the products whose name holds TEXT or whose id is TEXT; --days N "
       "(the last N days only), --format F",
       kShopper,
       1,
       1,
       {"--days", "--format", "--wide"},
       RunHistory},
      {"watch",
       "watch add ID [--below PRICE] | watch list | watch remove ID | watch check [--notify] "
       "[--format table|tsv|csv|json]",
       "watch add|list|remove|check",
       "watch a product of the price history for a drop: add ID (--below PRICE: a target), list, "
       "remove ID; check runs the searches again and reports the drops (--notify: as desktop "
       "notifications); --format F",
       kShopper,
       1,
       2,
       {"--below", "--notify", "--format", "--wide"},
       RunWatch},
      {"config",
       "config show | config path | config set KEY VALUE",
       "config show|path|set",
       "the settings: list them (a cookie is never shown), print the file's path, or set KEY "
       "to VALUE (config set KEY VALUE)",
       kShopper,
       1,
       3,
       {},
       RunConfig},
      {"update",
       "update [--check-only] [--dir DIR] [--format table|json]",
       "update",
       "ask the update server for a newer version and download it; --check-only, --dir DIR, "
       "--format table|json",
       kShopper,
       0,
       0,
       {"--check-only", "--dir", "--format"},
       RunUpdate},
      {"parse",
       "parse taobao|listing|keyword|quick FILE [--charset gbk|utf-8] "
       "[--format table|tsv|csv|json]",
       "parse SOURCE FILE",
       "the records of a saved page of a source (or quick); --charset gbk|utf-8, --format F",
       kTool,
       2,
       2,
       {"--charset", "--format", "--wide"},
       RunParse},
      {"fetch",
       "fetch URL [--bytes]",
       "fetch URL",
       "a page as the program reads it; --bytes: the bytes as they came",
       kTool,
       1,
       1,
       {"--bytes"},
       RunFetch},
      {"encode",
       "encode TEXT [--charset gbk|utf-8]",
       "encode TEXT",
       "TEXT percent-encoded as a keyword goes out; --charset gbk|utf-8",
       kTool,
       1,
       1,
       {"--charset"},
       RunEncode},
      {"unescape",
       "unescape TEXT",
       "unescape TEXT",
       "TEXT with its script escapes (%uXXXX, %XX) decoded",
       kTool,
       1,
       1,
       {},
       RunUnescape},
      {"match",
       "match PATTERN [FILE] [--ignore-case] [--multiline] [--first]",
       "match PATTERN [FILE]",
       "the matches and groups of a pattern in FILE or standard input; --ignore-case, "
       "--multiline, --first",
       kTool,
       1,
       2,
       {"--ignore-case", "--multiline", "--first"},
       RunMatch},
  };
  return commands;
}

// Returns a pointer into the static table, valid for the whole run and compared by address in
// WriteCommands; nullptr for an unknown name.
const Command* FindCommand(std::string_view name) {
  for (const auto& command : Commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Writes the commands of `group` (or only `only`), each its words and then its text, wrapped
// to fit 80 columns beside them.
void WriteCommands(std::ostream& out, CommandGroup group, const Command* only = nullptr) {
  // The text starts at column 26 and wraps before column 80; continuation lines are indented to
  // column 26.
  constexpr std::size_t kTextColumn = 26;
  constexpr std::size_t kLineEnd = 80;
  for (const auto& command : Commands()) {
    if (command.group != group || (only && &command != only)) continue;
    std::string line = "  " + std::string(command.help_words);
    // Words longer than the column push the text two spaces past them: "  watch
    // add|list|remove|check" is 29 characters, so its text starts at 31.
    line.resize(std::max(line.size() + 2, kTextColumn), ' ');
    std::size_t filled = 0;  // text on this line so far
    std::string_view text = command.help_text;
    while (!text.empty()) {
      // find gives npos for the last word, and the min turns that into the rest of the text.
      const std::size_t end = std::min(text.find(' '), text.size());
      const std::string_view word = text.substr(0, end);
      // A word moves to a new line only when the line already holds text, so a single word wider
      // than the room stays on its line and runs past column 80.
      if (filled > 0 && line.size() + 1 + word.size() > kLineEnd) {
        out << line << "\n";
        line.assign(kTextColumn, ' ');
        filled = 0;
      }
      if (filled > 0) line += ' ';
      line += word;
      // Only whether `filled` is zero matters; it counts each word and the space after it.
      filled += word.size() + 1;
      // The min keeps the last word, which has no space after it, from overrunning the view.
      text.remove_prefix(std::min(end + 1, text.size()));
    }
    out << line << "\n";
  }
}

// The shopper commands and then the tools are written from the table, between the fixed opening
// and the fixed options, details, examples and exit status.
void WriteHelp(std::ostream& out) {
  out << "Usage: corvane-cli [global options] COMMAND [ARGUMENTS] [OPTIONS]\n"
         "\n"
         "Finds products and their shop coupons on the product search and the coupon\n"
         "site, and writes them as a table, TSV, CSV or JSON.\n"
         "\n"
         "Commands:\n";
  WriteCommands(out, CommandGroup::kShopper);
  out << "\nTools:\n";
  WriteCommands(out, CommandGroup::kTool);
  out << "\n"
         "Options:\n"
         "  --demo                  start the sample site (corvane-samplesite) on\n"
         "                          127.0.0.1 and point every host at it\n"
         "  --config FILE           the settings file (default: corvane.ini in the\n"
         "                          configuration folder)\n"
         "  --taobao-base URL       the product search (default https://s.taobao.com)\n"
         "  --coupon-root URL       the coupon site\n"
         "  --update-base URL       the update server\n"
         "  -h, --help              this text (after a command: that command's usage)\n"
         "  --version               the program's version\n"
         "\n"
         "Details:\n"
         "  On a terminal a table fits its width: the name, prices and coupon first, the\n"
         "  other columns shortened or left out; --wide shows every column.\n"
         "  Formats (F): table (the default), tsv, csv, json. Sort words (S): taobao\n"
         "  default, renqi-desc, sale-desc (the default), credit-desc, price-asc,\n"
         "  price-desc; listing sell, price, t (the default). Pages count from 1.\n"
         "  deals reads pages 1 to N of the product search (overall ranking), the listing\n"
         "  (sort t) and the keyword search at once, looks up the coupon of every product\n"
         "  search record, merges the records of one product (the id in its product\n"
         "  address) and ranks the products by the price a buyer pays: the price after\n"
         "  coupon, else the original price; lowest first. A source that fails is named on\n"
         "  standard error and the others still rank.\n"
         "  search adds the records it shows to the price history (history/enabled,\n"
         "  history/path); a history that cannot be written is a warning, and the exit\n"
         "  code stays that of the search.\n"
         "  watch check runs the search that found each watched product again (pages 1\n"
         "  to 3), looks up its coupon and reports it when its price paid is at or below\n"
         "  its target, or, without one, below the price last told (a price after coupon\n"
         "  compared with one after coupon); --notify shows each drop not yet told as a\n"
         "  desktop notification. A drop is told once a notification service took it.\n"
         "\n"
         "Examples:\n"
         "  corvane-cli --demo search 连衣裙\n"
         "                          try it on the built-in sample site (a keyword alone\n"
         "                          searches the product search)\n"
         "  corvane-cli search listing 面膜 --sort price --page 2\n"
         "                          the second page of the coupon listing, cheapest first\n"
         "  corvane-cli deals 蓝牙耳机 --pages 3 --format csv > deals.csv\n"
         "                          the best prices across all sources, for a spreadsheet\n"
         "  corvane-cli history 连衣裙 --days 30\n"
         "                          what dresses cost over the last 30 days\n"
         "  corvane-cli watch add 500012345678 --below 99\n"
         "                          hear when that product costs 99 or less\n"
         "  corvane-cli watch check --notify\n"
         "                          check the watched products, notify the drops\n"
         "  corvane-cli config set hosts/coupon_root http://coupon-site.example\n"
         "                          name the coupon site\n"
         "\n"
         "Exit status:\n"
         "  0 the command ran (zero records included), 1 the network or a file failed, the\n"
         "  site answered with an error status and nothing to show (deals: every source\n"
         "  did; watch check: every search failed, or what it saw could not be recorded),\n"
         "  or the output could not be written, 2 a usage or configuration error, 3 (watch\n"
         "  check --notify) a drop could not be told: no notification service took it; the\n"
         "  next check tells it.\n";
}

// "unknown command" with the nearest commands, if any.
std::string UnknownCommand(const std::string& typed) {
  std::vector<std::string_view> names;
  for (const auto& command : Commands()) names.push_back(command.name);
  // The candidates are the command names in table order.
  return "unknown command \"" + typed + "\"" + DidYouMean(typed, names);
}

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in) {
  // Settings, the demo site and the config start empty, and nothing here loads them;
  // err_is_terminal holds only when `err` is std::cerr itself and standard error is a terminal, so
  // in-process runs with string streams see false.
  CliContext ctx{.args = SplitArguments(argc, argv, ValueOptions(), SwitchOptions()),
                 .usage = "COMMAND ...",
                 .out = out,
                 .err = err,
                 .in = in,
                 .config = {},
                 .settings_path = {},
                 .demo = nullptr,
                 .err_is_terminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1};
  // A mistake in the line is told with the usage of the command it names, where it names one.
  const Command* command = ctx.args.words.empty() ? nullptr : FindCommand(ctx.args.words.front());
  // Set before any check, so that even a split error such as "--page needs a value" is reported
  // with the named command's usage.
  if (command) ctx.usage = command->usage;
  // --version wins over everything else, help included, but not over a line that failed to split.
  if (ctx.args.Has("--version") && ctx.args.error.empty()) {
    out << "corvane-cli " << kOwnVersion << "\n";
    return kExitOk;
  }
  const bool help = ctx.args.Has("--help") || ctx.args.Has("-h");
  // "search --help" prints the search usage line and its one help entry.
  if (help && ctx.args.error.empty() && command) {
    out << "usage: corvane-cli [global options] " << command->usage << "\n";
    WriteCommands(out, command->group, command);
    return kExitOk;
  }
  // Reached with help but with a split error or no known command: the full help goes to `out` with
  // exit 0. Reached without help and without any word: the full help goes to `err` as a usage
  // error.
  if (help || (ctx.args.error.empty() && ctx.args.words.empty())) {
    WriteHelp(help ? out : err);
    return help ? kExitOk : kExitUsage;
  }
  if (!ctx.args.error.empty()) return ctx.UsageError(ctx.args.error);
  // An unknown name gets the nearest command names appended.
  if (!command) return ctx.UsageError(UnknownCommand(ctx.args.words.front()));
  // An option known to some command but not to this one, such as --pages with search, is rejected
  // by name.
  for (const auto& [name, value] : ctx.args.options) {
    if (!GlobalOptions().count(name) && !command->options.count(name)) {
      return ctx.UsageError(name + " does not apply to " + std::string(command->name));
    }
  }
  // `words` is never empty here, since an empty line has already returned, so the subtraction
  // cannot wrap.
  const std::size_t words = ctx.args.words.size() - 1;
  // "watch check" passes as one word, while "watch add 1 2" gives three words and "too many
  // arguments".
  if (words < command->min_words || words > command->max_words) {
    return ctx.UsageError(words < command->min_words ? "too few arguments" : "too many arguments");
  }
  return command->run(ctx);
}

}  // namespace

// Flushes so that a write error held in the stream's buffer shows in its state before the code is
// returned.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in) {
  const int code = RunCommandLine(argc, argv, out, err, in);
  // Output that never arrived (a full disk, a closed reader) is no success.
  out.flush();
  // Only a success is overridden: a command that already failed keeps its own code and its
  // message.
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
