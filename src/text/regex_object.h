// RegexObject: runs a pattern over a subject text and answers for the matches and their groups.
// Texts in and out are UTF-8; matching works on characters. Finding one match takes time linear in
// the subject's length whatever the pattern and subject are; a global search of a pattern whose
// matches are settled only by reading far past them can take that time for each match (see
// regex_engine.h for the bound and the patterns that stay linear).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace corvane {

class RegexObject {
 public:
  RegexObject();
  // A copy shares the compiled pattern and the matches of the last search with its source;
  // destroying either leaves the other usable.
  RegexObject(const RegexObject&) = default;
  RegexObject& operator=(const RegexObject&) = default;
  RegexObject(RegexObject&&) noexcept = default;
  RegexObject& operator=(RegexObject&&) noexcept = default;
  ~RegexObject();

  // Runs `pattern` over `subject` and keeps the matches, replacing those of an earlier search.
  // The subject is read as the program reads all text, through GBK (Utf8ThroughGbk): a
  // malformed sequence or a character GBK lacks reads '?'. With `global` off only the first
  // match is kept. Returns false when the pattern is invalid or not well-formed UTF-8; the object
  // then holds no matches.
  bool RunPattern(std::string_view pattern, std::string_view subject, bool ignore_case,
                  bool multi_line, bool global);

  // Number of matches of the last search; 0 on a fresh object or after an invalid pattern.
  int MatchCount() const;
  // Text of match `match` (counted from 0); empty when out of range.
  Text MatchText(int match) const;
  // UTF-16 code units in front of match `match` in the subject as read; -1 when out of range.
  int MatchPosition(int match) const;
  // Number of capture groups of match `match`; 0 when out of range.
  int SubmatchCount(int match) const;
  // Text that group `group` (counted from 1, by opening parenthesis) took in match `match`;
  // empty when out of range or when the group took no part in the match.
  Text SubmatchText(int match, int group) const;

  // Replaces the matches of the last pattern (with its switches; every match when global was
  // on, else the first) in `text` by `replacement`, in which $1..$99 name groups, $& the match,
  // $` and $' the text before and after it, and $$ a dollar sign. Both are read through GBK as a
  // subject is. Returns `text` unchanged, byte for byte, when nothing matches or no valid pattern
  // has been run.
  Text ReplaceMatches(std::string_view text, std::string_view replacement) const;

  struct Engine;
  struct Matches;

 private:
  std::shared_ptr<const Engine> engine_;
  std::shared_ptr<const Matches> matches_;
};

}  // namespace corvane
