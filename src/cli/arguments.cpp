/*
 * Splits argv in one pass into plain words and named options, checking every option against the
 * two sets the caller passes; the first mistake sets `error` and returns at once, so `words` and
 * `options` then hold only what came before it.
 */
#include "cli/arguments.h"

namespace corvane {

std::string Arguments::Value(std::string_view name, std::string_view fallback) const {
  auto it = options.find(std::string(name));
  return it == options.end() ? std::string(fallback) : it->second;
}

Arguments SplitArguments(int argc, char** argv, const std::set<std::string>& with_value,
                         const std::set<std::string>& switches) {
  Arguments args;
  bool only_words = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A single-dash argument such as "-5" is taken as an option here, and it fails as unknown
    // unless it is listed.
    if (only_words || arg == "-" || !arg.starts_with("-")) {
      args.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_words = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool inline_value = false;
    // Only a "--" option splits at '=': "--page=2" gives "--page" and "2", while "-h=1" stays
    // whole and is unknown.
    if (auto eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    if (with_value.count(name)) {
      if (!inline_value) {
        if (i + 1 >= argc) {
          args.error = name + " needs a value";
          return args;
        }
        value = argv[++i];
      }
      // No option means "the default" by an empty value: an empty --dir must not become the
      // program's folder, nor an empty --config the default settings file.
      if (value.empty()) {
        args.error = name + " needs a value, not an empty one";
        return args;
      }
    } else if (switches.count(name)) {
      if (inline_value) {
        args.error = name + " takes no value";
        return args;
      }
    } else {
      args.error = "unknown option " + name;
      return args;
    }
    // A repeated option fails even when it has the same value.
    if (!args.options.emplace(name, value).second) {
      args.error = name + " is given more than once";
      return args;
    }
  }
  return args;
}

}  // namespace corvane
