// Running a source's pattern over a whole page and reading what it matched.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/regex_object.h"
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

// Whether the matches a runner gives carry the whole match's text, which costs a conversion and
// a copy of every match where a parser reads only the groups.
enum class WholeMatch { kKept, kLeftOut };

struct PatternMatch {
  Text text;                 // the whole match; empty where the runner leaves it out
  std::vector<Text> groups;  // groups[0] is group 1; a group that took no part is empty

  // Group `n` (counted from 1); the empty text when the pattern has no such group.
  const Text& group(int n) const;
  // Group `n` moved out of the match (which keeps an empty text there); as group(n) otherwise.
  Text TakeGroup(int n);
};

// Runs one pattern over many subjects, keeping its compiled form between them. The matches are
// those RegexObject finds with a global search.
class PatternRunner {
 public:
  explicit PatternRunner(std::string_view pattern, WholeMatch whole = WholeMatch::kKept);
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

 private:
  // Appends the matches in `utf8` (the engine must be valid).
  void AppendMatches(std::string_view utf8, std::vector<PatternMatch>& matches);

  std::shared_ptr<const RegexObject::Engine> engine_;  // null when the pattern is invalid
  std::unique_ptr<MatchSearch> search_;                // the working memory of its searches
  std::string utf8_;  // the subject as the engine reads it, kept for its room
  WholeMatch whole_;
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
                                          std::string_view item_start,
                                          WholeMatch whole = WholeMatch::kKept);
// The same over a UTF-8 page.
std::vector<PatternMatch> FindItemMatches(std::string_view pattern, Utf8Page page,
                                          std::string_view item_start,
                                          WholeMatch whole = WholeMatch::kKept);

// Group 1 of every match of `pattern` read as a page number, in page order. A capture that is not
// a whole number that fits an int is left out.
std::vector<int> CollectPageNumbers(std::string_view pattern, std::string_view page);
std::vector<int> CollectPageNumbers(std::string_view pattern, Utf8Page page);
// The same from the matches of such a pattern.
std::vector<int> PageNumbersOf(const std::vector<PatternMatch>& matches);

}  // namespace corvane
