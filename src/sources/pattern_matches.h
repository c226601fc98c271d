// Running a source's pattern over a whole page and reading what it matched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/regex_object.h"
#include "text/regex_span.h"
#include "text/text.h"

namespace corvane {

class MatchSearch;

struct PatternMatch {
  Text text;                 // the whole match
  std::vector<Text> groups;  // groups[0] is group 1; a group that took no part is empty

  // Group `n` (counted from 1); the empty text when it took no part or the pattern has no such
  // group.
  const Text& group(int n) const;
};

// A match as the engine found it in a UTF-8 subject. It refers to the subject, so it is valid only
// during the call that hands it out; a parser takes what it needs from it without a copy of every
// match and group.
class MatchView {
 public:
  MatchView(std::string_view utf8_subject, const std::vector<Span>& spans)
      : subject_(utf8_subject), spans_(spans) {}
  // The whole match (UTF-8).
  std::string_view Whole() const { return Group(0); }
  // Group `n` (counted from 1; 0 is the whole match) in UTF-8; empty when it took no part or the
  // pattern has no such group.
  std::string_view Group(int n) const;
  // Group `n` as a text of its own.
  Text GroupText(int n) const { return Text(Group(n)); }
  // The number of the pattern's groups.
  std::size_t Groups() const { return spans_.size() - 1; }

 private:
  std::string_view subject_;
  const std::vector<Span>& spans_;
};
// Handed each match in turn; returns false when it wants no more, and the search ends there.
using MatchHandler = std::function<bool(const MatchView&)>;

// Runs one pattern over many subjects, keeping its compiled form between them. The matches are
// those RegexObject finds with a global search.
class PatternRunner {
 public:
  explicit PatternRunner(std::string_view pattern);
  ~PatternRunner();
  // Every match of the pattern in `subject` (UTF-8), left to right and never overlapping, with
  // its groups. Empty when nothing matches or the pattern is invalid.
  std::vector<PatternMatch> FindAll(std::string_view subject);
  // The same, appended to `matches`.
  void AppendAll(std::string_view subject, std::vector<PatternMatch>& matches);
  // Calls on_match with each match of the UTF-8 `subject`, in order, until it returns false.
  // Returns false when on_match ended the search, else true.
  bool ForEachMatch(std::string_view subject, const MatchHandler& on_match);

 private:
  std::shared_ptr<const RegexObject::Engine> engine_;  // null when the pattern is invalid
  std::unique_ptr<MatchSearch> search_;                // the working memory of its searches
};

// PatternRunner(pattern).FindAll(subject).
std::vector<PatternMatch> FindAllMatches(std::string_view pattern, std::string_view subject);

// The UTF-8 page cut before every occurrence of `item_start` (ASCII, so every occurrence stands at
// a character boundary), so that a search in one slice cannot reach into the next item. The text
// in front of the first occurrence is left out. Empty when `item_start` does not occur.
std::vector<std::string_view> ItemSlices(std::string_view page, std::string_view item_start);

// The matches of a pattern that begins with `item_start`, searched item by item: where all of an
// item's pieces stand on one line with the next item, a lazy group of an item lacking a piece
// would otherwise run on into the next item and take it, so that neither gives its own record.
// Matches come in page order. The page is UTF-8.
std::vector<PatternMatch> FindItemMatches(std::string_view pattern, std::string_view page,
                                          std::string_view item_start);
// The same matches handed to on_match one by one, in page order, until it returns false: the
// rest of the page is then neither cut nor searched.
void ForEachItemMatch(std::string_view pattern, std::string_view page, std::string_view item_start,
                      const MatchHandler& on_match);

// Group 1 of every match of `pattern` in the UTF-8 `page` read as a page number, in page order. A
// capture that is not a whole number that fits an int is left out.
std::vector<int> CollectPageNumbers(std::string_view pattern, std::string_view page);
// The same from the matches of such a pattern.
std::vector<int> PageNumbersOf(const std::vector<PatternMatch>& matches);

}  // namespace corvane
