#include "sources/pattern_matches.h"

#include <charconv>
#include <utility>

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

std::vector<std::string_view> ItemSlices(std::string_view page, std::string_view item_start) {
  std::vector<std::size_t> starts;
  if (!item_start.empty()) {
    // Occurrences are found with a fast search; each is kept only when it stands at a character
    // boundary, which a walk from the last known boundary tells (the second byte of a two-byte
    // character may look like ASCII).
    std::size_t boundary = 0;
    for (std::size_t found = page.find(item_start); found != std::string_view::npos;
         found = page.find(item_start, found + 1)) {
      while (boundary < found) {
        boundary += static_cast<unsigned char>(page[boundary]) >= 0x81 ? 2 : 1;
      }
      if (boundary != found) continue;
      starts.push_back(found);
      boundary = found + item_start.size();
      found = boundary - 1;
    }
  }
  std::vector<std::string_view> slices;
  slices.reserve(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : page.size();
    slices.push_back(page.substr(starts[k], end - starts[k]));
  }
  return slices;
}

std::vector<PatternMatch> FindItemMatches(std::string_view pattern, std::string_view page,
                                          std::string_view item_start) {
  PatternRunner runner(pattern);
  std::vector<PatternMatch> matches;
  for (std::string_view slice : ItemSlices(page, item_start)) {
    for (PatternMatch& match : runner.FindAll(slice)) matches.push_back(std::move(match));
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
