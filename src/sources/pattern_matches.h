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

// A page in UTF-8 that converts to GBK and back unchanged (Utf8ReadsBackExactly of
// text/gbk_tables.h tells). The patterns search it as it is, and only what they capture is
// converted to GBK: a parser gives the same records as from the page's GBK form, without
// converting the whole page twice.
struct Utf8Page {
  std::string_view text;
};

struct PatternMatch {
  Text text;                 // the whole match
  std::vector<Text> groups;  // groups[0] is group 1; a group that took no part is empty

  // Group `n` (counted from 1); the empty text when the pattern has no such group.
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
  // Group `n` converted to GBK, as PatternMatch holds it.
  Text GroupText(int n) const;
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
  // Every match of the pattern in `subject` (GBK), left to right and never overlapping, with its
  // groups. Empty when nothing matches or the pattern is invalid.
  std::vector<PatternMatch> FindAll(std::string_view subject);
  // The same, appended to `matches`.
  void AppendAll(std::string_view subject, std::vector<PatternMatch>& matches);
  // The same for a subject already in UTF-8, as GbkToUtf8 gives it: one conversion of a page
  // can serve several patterns.
  std::vector<PatternMatch> FindAllInUtf8(std::string_view utf8_subject);
  // The same, appended to `matches`.
  void AppendAllInUtf8(std::string_view utf8_subject, std::vector<PatternMatch>& matches);
  // Calls on_match with each match of the GBK `subject` or of the UTF-8 `utf8_subject`, in order,
  // until it returns false. Returns false when on_match ended the search, else true.
  bool ForEachMatch(std::string_view subject, const MatchHandler& on_match);
  bool ForEachMatchInUtf8(std::string_view utf8_subject, const MatchHandler& on_match);

 private:
  std::shared_ptr<const RegexObject::Engine> engine_;  // null when the pattern is invalid
  std::unique_ptr<MatchSearch> search_;                // the working memory of its searches
  std::string utf8_;  // the subject as the engine reads it, kept for its room
};

// PatternRunner(pattern).FindAll(subject).
std::vector<PatternMatch> FindAllMatches(std::string_view pattern, std::string_view subject);

// The page cut before every occurrence of `item_start` (ASCII; found only at character
// boundaries of the GBK page), so that a search in one slice cannot reach into the next item. The
// text in front of the first occurrence is left out. Empty when `item_start` does not occur.
std::vector<std::string_view> ItemSlices(std::string_view page, std::string_view item_start);
// The same for a UTF-8 page, where every occurrence of an ASCII text stands at a character
// boundary.
std::vector<std::string_view> ItemSlices(Utf8Page page, std::string_view item_start);

// The matches of a pattern that begins with `item_start`, searched item by item: where all of an
// item's pieces stand on one line with the next item, a lazy group of an item lacking a piece
// would otherwise run on into the next item and take it, so that neither gives its own record.
// Matches come in page order.
std::vector<PatternMatch> FindItemMatches(std::string_view pattern, std::string_view page,
                                          std::string_view item_start);
// The same over a UTF-8 page.
std::vector<PatternMatch> FindItemMatches(std::string_view pattern, Utf8Page page,
                                          std::string_view item_start);
// The same matches handed to on_match one by one, in page order, until it returns false: the
// rest of the page is then neither cut nor searched.
void ForEachItemMatch(std::string_view pattern, std::string_view page, std::string_view item_start,
                      const MatchHandler& on_match);
void ForEachItemMatch(std::string_view pattern, Utf8Page page, std::string_view item_start,
                      const MatchHandler& on_match);

// Group 1 of every match of `pattern` read as a page number, in page order. A capture that is not
// a whole number that fits an int is left out.
std::vector<int> CollectPageNumbers(std::string_view pattern, std::string_view page);
std::vector<int> CollectPageNumbers(std::string_view pattern, Utf8Page page);
// The same from the matches of such a pattern.
std::vector<int> PageNumbersOf(const std::vector<PatternMatch>& matches);

}  // namespace corvane
