// The group spans of a known match, found by a backtracking engine with a JIT compiler (PCRE2).
// The linear-time engine finds every match's bounds quickly but extracts the groups of a long
// pattern slowly; given the bounds, this engine extracts them at memory speed. It works under a
// step limit proportional to the match's length and confirms the bounds it finds, so a caller
// that falls back to the linear-time engine when it declines keeps both the results and the time
// bound of that engine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/regex_span.h"

namespace corvane {

class BacktrackGroups {
 public:
  // Compiles an engine pattern (UTF-8, as written for the linear-time engine, with its switch
  // prefix). Returns nullptr when the two engines could give different groups for it: patterns
  // that ignore case or repeat a group, or any the backtracking engine refuses.
  static std::unique_ptr<BacktrackGroups> Compile(const std::string& engine_pattern,
                                                  bool ignore_case, bool repeats_group, int groups);
  ~BacktrackGroups();
  BacktrackGroups(const BacktrackGroups&) = delete;
  BacktrackGroups& operator=(const BacktrackGroups&) = delete;

  struct Code;

  // Extracts groups match after match with one set of working memory.
  class Extractor {
   public:
    explicit Extractor(const BacktrackGroups& groups);
    ~Extractor();
    Extractor(const Extractor&) = delete;
    Extractor& operator=(const Extractor&) = delete;

    // Fills `spans` (the whole match, then each group) for the match that the pattern makes at
    // `match.first` of the UTF-8 `subject`, which must end at `match.second`. Returns false,
    // with `spans` unspecified, when the step limit ran out or the engine found other bounds.
    bool Extract(std::string_view subject, Span match, std::vector<Span>& spans);

   private:
    const Code& code_;
    void* data_;     // pcre2_match_data
    void* context_;  // pcre2_match_context
  };

 private:
  explicit BacktrackGroups(std::unique_ptr<Code> code);
  std::unique_ptr<Code> code_;
};

}  // namespace corvane
