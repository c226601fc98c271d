// Matches and their groups found by a backtracking engine with a JIT compiler (PCRE2), at memory
// speed where the linear-time engine extracts the groups of a long pattern slowly. It only ever
// reads a bounded stretch of the subject (a known match, or a window) under a step limit
// proportional to that stretch, and says when it cannot decide, so a caller that falls back to
// the linear-time engine then keeps both the results and the time bound of that engine.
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

    enum class Outcome {
      kMatch,      // `spans` holds the match that begins there
      kNoMatch,    // no match begins there
      kUndecided,  // the match may need text past the window, or the step limit ran out
    };
    // Looks for the match that the pattern makes at `start` of the UTF-8 `subject`, reading no
    // further than `window_end`. A match is the one the whole subject gives: any way of matching
    // preferred to it that reached the window's end makes the outcome kUndecided.
    Outcome MatchAt(std::string_view subject, size_t start, size_t window_end,
                    std::vector<Span>& spans);

   private:
    // Fills `spans` from the engine's last match.
    void ReadSpans(std::vector<Span>& spans) const;

    const Code& code_;
    void* data_;     // pcre2_match_data
    void* context_;  // pcre2_match_context
  };

 private:
  explicit BacktrackGroups(std::unique_ptr<Code> code);
  std::unique_ptr<Code> code_;
};

}  // namespace corvane
