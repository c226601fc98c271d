// The compiled form of a pattern and the search loop over a subject, shared by the copies of a
// RegexObject.
//
// Time: one search (the first match, or none) takes time linear in the length of the subject
// after its start. A global search repeats it from the end of each match, so a pattern whose
// matches can only be settled by reading on far past them (an optional ending that may appear
// much later, say "<li>(?:[\s\S]*?</li>)?") can take time proportional to the subject's length
// times the number of matches. Patterns whose matches are settled within a bounded distance of
// their end take linear time; the program's own patterns are of this kind, or are searched item
// by item (see pattern_matches.h), and bench/ holds pages made against each of them.
#pragma once

#include <re2/re2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/find_text.h"
#include "text/regex_backtrack.h"
#include "text/regex_object.h"
#include "text/regex_span.h"
#include "text/regex_translate.h"

namespace corvane {

// Which engine takes the groups out of a match whose bounds the linear-time engine found.
enum class GroupEngine {
  kFastest,     // the backtracking engine where it gives the same groups, else the linear
                // one; the search skips to the next occurrence of the pattern's literal prefix
  kLinearOnly,  // the linear-time engine alone, searching every position (the reference)
};

// What a search did, for tests and benchmarks.
struct SearchCounts {
  int searches = 0;  // times a search looked for the next match
  int matches = 0;
  int groups_by_backtracking = 0;  // matches whose groups the backtracking engine extracted
};

struct RegexObject::Engine {
  // Compiles a UTF-8 pattern, or hands out the engine compiled lately for the same pattern and
  // switches. Returns nullptr when the pattern is invalid or not well-formed UTF-8.
  static std::shared_ptr<const Engine> Compile(std::string_view utf8_pattern, bool ignore_case,
                                               bool multi_line, bool global);
  // Compiles a UTF-8 pattern anew; nullptr as above.
  static std::shared_ptr<const Engine> CompileNew(std::string_view utf8_pattern, bool ignore_case,
                                                  bool multi_line, bool global);

  Engine(EnginePattern translated, std::string_view prefix, bool global_search);

  // True when this engine was compiled from `utf8_pattern` with these switches.
  bool CompiledFrom(std::string_view utf8_pattern, bool ignore_case, bool multi_line,
                    bool global_search) const {
    return source == utf8_pattern && folds_case == ignore_case && lines == multi_line &&
           global == global_search;
  }

  // Calls `on_match` with the spans of the whole match and of each group, for the first match
  // of `subject` or, with the global switch on, for every match from left to right: each search
  // starts where the previous match ended, and one after an empty match one character further.
  // Returns what the search did.
  SearchCounts ForEachMatch(std::string_view subject,
                            const std::function<void(const std::vector<Span>&)>& on_match,
                            GroupEngine groups = GroupEngine::kFastest) const;

  // Finds the first match at or after `start` of `text` with the linear-time engine, the groups
  // taken out by `extractor` where it confirms them (null: by the linear-time engine). With
  // `at_prefix`, `start` is where the pattern's literal prefix occurs. Returns false when no
  // match is left.
  bool FindFrom(re2::StringPiece text, size_t start, bool at_prefix,
                BacktrackGroups::Extractor* extractor, std::vector<re2::StringPiece>& found,
                std::vector<Span>& spans, SearchCounts& counts) const;

  EnginePattern pattern;
  TextFinder prefix_finder;  // finds pattern.literal_prefix
  re2::RE2 re;
  // The pattern behind a lazy run of any bytes. Searched anchored at a position, it finds the
  // end of the first match at or after it in one forward pass, where `re` needs a second pass
  // backwards for the start. Null unless the backtracking engine can confirm that start and
  // there is a literal prefix to start each search at a likely match start.
  std::unique_ptr<re2::RE2> ends;
  std::unique_ptr<BacktrackGroups> backtrack;  // null where the engines could differ
  bool global;
  Text source;  // the pattern (UTF-8)
  bool folds_case = false;
  bool lines = false;
};

// The working memory of searches with one engine, kept from subject to subject by one thread
// (the engine must outlive it).
class MatchSearch {
 public:
  explicit MatchSearch(const RegexObject::Engine& engine,
                       GroupEngine groups = GroupEngine::kFastest);
  // As RegexObject::Engine::ForEachMatch.
  SearchCounts ForEachMatch(std::string_view subject,
                            const std::function<void(const std::vector<Span>&)>& on_match);
  // The same, but the search ends after the match for which on_match returns false: a caller
  // that has taken all it wants reads no further.
  SearchCounts ForEachMatchWhile(std::string_view subject,
                                 const std::function<bool(const std::vector<Span>&)>& on_match);

 private:
  const RegexObject::Engine& engine_;
  GroupEngine groups_;
  std::vector<re2::StringPiece> found_;
  std::vector<Span> spans_;
  std::optional<BacktrackGroups::Extractor> extractor_;
};

// Runs a UTF-8 pattern over a UTF-8 subject as RegexObject::RunPattern does and returns the spans
// of each match (the whole match, then each group), the groups taken out by `groups`. Returns
// nullopt when the pattern is invalid. For comparing the engines.
std::optional<std::vector<std::vector<Span>>> MatchSpans(std::string_view utf8_pattern,
                                                         std::string_view utf8_subject,
                                                         bool ignore_case, bool multi_line,
                                                         bool global, GroupEngine groups,
                                                         SearchCounts* counts = nullptr);

}  // namespace corvane
