/*
 * Runs a compiled pattern over UTF-8 text and hands out each match either as a borrowed MatchView,
 * valid only inside the callback, or as an owned PatternMatch copy. PatternRunner compiles once
 * and reuses one MatchSearch for every subject, and ForEachMatch passes the handler's wish to stop
 * back to its caller. Item searches first cut the page at each occurrence of an item marker and
 * search slice by slice, so a false from the handler stops both cutting and searching.
 */
#include "sources/pattern_matches.h"

#include <charconv>
#include <utility>

#include "text/find_text.h"
#include "text/regex_engine.h"

namespace corvane {
namespace {

// Appends a copy of the match with its texts; asks for more.
bool AppendMatch(const MatchView& view, std::vector<PatternMatch>& matches) {
  PatternMatch& match = matches.emplace_back();
  match.text = view.Whole();
  // Groups() leaves out group 0, so the loop runs from 1 to Groups() and groups[0] holds group 1.
  match.groups.reserve(view.Groups());
  for (std::size_t g = 1; g <= view.Groups(); ++g) {
    match.groups.emplace_back(view.Group(static_cast<int>(g)));
  }
  return true;
}

}  // namespace

const Text& PatternMatch::group(int n) const {
  // The result is returned by reference, so an out-of-range group needs a stored empty text that
  // outlives the call.
  static const Text kNone;
  if (n < 1 || n > static_cast<int>(groups.size())) return kNone;
  return groups[static_cast<std::size_t>(n - 1)];
}

std::string_view MatchView::Group(int n) const {
  if (n < 0 || n >= static_cast<int>(spans_.size())) return {};
  const Span& span = spans_[static_cast<std::size_t>(n)];
  // A span starting at kNoSpan reads as empty, the same as a group the pattern lacks.
  if (span.first == kNoSpan) return {};
  return subject_.substr(span.first, span.second - span.first);
}

std::vector<PatternMatch> FindAllMatches(std::string_view pattern, std::string_view subject) {
  return PatternRunner(pattern).FindAll(subject);
}

PatternRunner::PatternRunner(std::string_view pattern)
    : engine_(RegexObject::Engine::Compile(pattern, /*ignore_case=*/false, /*multi_line=*/false,
                                           /*global=*/true)) {
  // An invalid pattern leaves both engine_ and search_ null; ForEachMatch checks engine_ before it
  // touches search_.
  if (engine_) search_ = std::make_unique<MatchSearch>(*engine_);
}

PatternRunner::~PatternRunner() = default;

std::vector<PatternMatch> PatternRunner::FindAll(std::string_view subject) {
  std::vector<PatternMatch> matches;
  AppendAll(subject, matches);
  return matches;
}

void PatternRunner::AppendAll(std::string_view subject, std::vector<PatternMatch>& matches) {
  ForEachMatch(subject, [&matches](const MatchView& view) { return AppendMatch(view, matches); });
}

bool PatternRunner::ForEachMatch(std::string_view utf8_subject, const MatchHandler& on_match) {
  // With no engine nothing is matched, so no handler asked to stop and the answer is true.
  if (!engine_) return true;
  bool wants_more = true;
  search_->ForEachMatchWhile(utf8_subject, [&](const std::vector<Span>& spans) {
    wants_more = on_match(MatchView(utf8_subject, spans));
    return wants_more;
  });
  return wants_more;
}

namespace {

// Hands on_slice the UTF-8 page cut before every occurrence of `item_start`, in order, until
// on_slice returns false: the page after the slice it stopped at is not read. In UTF-8 an ASCII
// text never occurs inside a character, so every occurrence is a cut.
template <typename OnSlice>
void ForEachSlice(std::string_view page, std::string_view item_start, OnSlice on_slice) {
  // An empty marker gives no slices at all.
  if (item_start.empty()) return;
  // Each slice runs to the next occurrence, the last one to the page's end.
  const TextFinder finder(item_start);
  std::size_t start = std::string_view::npos;
  for (std::size_t found = finder.Find(page); found != std::string_view::npos;
       found = finder.Find(page, found + item_start.size())) {
    // While start is still npos the text in front of the first occurrence is skipped; each slice
    // goes out only once the next occurrence has been found.
    if (start != std::string_view::npos && !on_slice(page.substr(start, found - start))) return;
    start = found;
  }
  // The last slice runs to the page's end; its handler's answer no longer matters.
  if (start != std::string_view::npos) on_slice(page.substr(start));
}

}  // namespace

std::vector<std::string_view> ItemSlices(std::string_view page, std::string_view item_start) {
  std::vector<std::string_view> slices;
  ForEachSlice(page, item_start, [&slices](std::string_view slice) {
    slices.push_back(slice);
    return true;
  });
  return slices;
}

std::vector<PatternMatch> FindItemMatches(std::string_view pattern, std::string_view page,
                                          std::string_view item_start) {
  std::vector<PatternMatch> matches;
  ForEachItemMatch(pattern, page, item_start,
                   [&matches](const MatchView& view) { return AppendMatch(view, matches); });
  return matches;
}

void ForEachItemMatch(std::string_view pattern, std::string_view page, std::string_view item_start,
                      const MatchHandler& on_match) {
  PatternRunner runner(pattern);
  // A false from on_match ends the search in this slice, and ForEachMatch's false then stops
  // ForEachSlice from cutting further.
  ForEachSlice(page, item_start,
               [&](std::string_view slice) { return runner.ForEachMatch(slice, on_match); });
}

std::vector<int> CollectPageNumbers(std::string_view pattern, std::string_view page) {
  return PageNumbersOf(FindAllMatches(pattern, page));
}

std::vector<int> PageNumbersOf(const std::vector<PatternMatch>& matches) {
  std::vector<int> numbers;
  for (const PatternMatch& match : matches) {
    const Text& digits = match.group(1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // Keeps only captures that are wholly a number: "12" gives 12, while "12a" is dropped because
    // ptr stops short of end, and so is an empty capture or one too large for an int.
    if (ec == std::errc() && ptr == end && !digits.empty()) numbers.push_back(value);
  }
  return numbers;
}

}  // namespace corvane
