#include "sources/pattern_matches.h"

#include <charconv>

namespace corvane {

const Text& PatternMatch::group(int n) const {
  static const Text kNone;
  if (n < 1 || n > static_cast<int>(groups.size())) return kNone;
  return groups[static_cast<std::size_t>(n - 1)];
}

std::vector<PatternMatch> FindAllMatches(std::string_view pattern, std::string_view subject) {
  return PatternRunner(pattern).FindAll(subject);
}

std::vector<PatternMatch> PatternRunner::FindAll(std::string_view subject) {
  RegexObject& regex = regex_;
  std::vector<PatternMatch> matches;
  if (!regex.RunPattern(pattern_, subject, /*ignore_case=*/false, /*multi_line=*/false,
                        /*global=*/true)) {
    return matches;
  }
  const int count = regex.MatchCount();
  matches.reserve(static_cast<std::size_t>(count));
  for (int m = 0; m < count; ++m) {
    PatternMatch match;
    match.text = regex.MatchText(m);
    const int groups = regex.SubmatchCount(m);
    match.groups.reserve(static_cast<std::size_t>(groups));
    for (int g = 1; g <= groups; ++g) match.groups.push_back(regex.SubmatchText(m, g));
    matches.push_back(std::move(match));
  }
  return matches;
}

std::vector<int> CollectPageNumbers(std::string_view pattern, std::string_view page) {
  std::vector<int> numbers;
  for (const PatternMatch& match : FindAllMatches(pattern, page)) {
    const Text& digits = match.group(1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (ec == std::errc() && ptr == end && !digits.empty()) numbers.push_back(value);
  }
  return numbers;
}

}  // namespace corvane
