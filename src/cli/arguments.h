// Splitting a command line into words and --options.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct Arguments {
  std::vector<std::string> words;              // everything that is not an option, in order
  std::map<std::string, std::string> options;  // "--name" -> value ("" for a switch)
  std::string error;                           // empty when the line could be split

  bool Has(std::string_view name) const { return options.count(std::string(name)) > 0; }
  // The option's value, or `fallback` when it was not given.
  std::string Value(std::string_view name, std::string_view fallback = {}) const;
};

// Splits argv[1..argc). `with_value` names the options that take a value ("--page 2" or
// "--page=2"), `switches` those that take none. After "--" every argument is a word; a lone "-"
// is a word. An unknown option, a missing or empty value or an option given twice sets `error`.
Arguments SplitArguments(int argc, char** argv, const std::set<std::string>& with_value,
                         const std::set<std::string>& switches);

}  // namespace corvane
