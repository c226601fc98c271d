// Properties every search of a RegexObject must have, whatever the pattern and subject.
#pragma once

#include "fuzz_input.h"
#include "text/codepage.h"
#include "text/regex_object.h"

namespace corvane::fuzz {

// Reads every match and group of the last search of `regex` over `subject` and checks that the
// answers fit the subject: positions rise and stay inside it, a match is no longer than it, and
// out-of-range questions get the documented empty answers.
inline void CheckMatches(const RegexObject& regex, std::string_view given, bool global) {
  const int count = regex.MatchCount();
  Require(count >= 0, "match count is not negative");
  Require(global || count <= 1, "without the global switch at most one match");
  // The object reads its subject through GBK.
  const std::string subject = Utf8ThroughGbk(given);
  const auto subject_units = static_cast<int>(GbkToUtf16(Utf8ToGbk(subject)).size());
  int previous = -1;
  for (int m = 0; m < count; ++m) {
    const int position = regex.MatchPosition(m);
    Require(position >= previous && position <= subject_units, "match positions rise inside");
    previous = position;
    const Text match = regex.MatchText(m);
    Require(match.size() <= subject.size(), "a match is no longer than the subject");
    const int groups = regex.SubmatchCount(m);
    Require(groups >= 0, "group count is not negative");
    for (int g = 0; g <= groups + 1; ++g) (void)regex.SubmatchText(m, g);
  }
  Require(regex.MatchText(count).empty() && regex.MatchPosition(count) == -1 &&
              regex.SubmatchCount(count) == 0 && regex.MatchText(-1).empty(),
          "out-of-range matches are empty");
}

}  // namespace corvane::fuzz
