// The compiled form of a pattern and the search loop over a subject, shared by the copies of a
// RegexObject. Searches take time linear in the subject's length.
#pragma once

#include <re2/re2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/regex_object.h"
#include "text/regex_translate.h"

namespace corvane {

// Byte offsets [first, second) of a match or group in a UTF-8 subject; both kNoSpan when the
// group took no part in the match.
using Span = std::pair<size_t, size_t>;
inline constexpr size_t kNoSpan = static_cast<size_t>(-1);

struct RegexObject::Engine {
  // Compiles a GBK pattern. Returns nullptr when the pattern is invalid or not GBK.
  static std::shared_ptr<const Engine> Compile(std::string_view gbk_pattern, bool ignore_case,
                                               bool multi_line, bool global);

  Engine(EnginePattern translated, std::string_view prefix, bool global_search);

  // True when this engine was compiled from `gbk_pattern` with these switches.
  bool CompiledFrom(std::string_view gbk_pattern, bool ignore_case, bool multi_line,
                    bool global_search) const {
    return source == gbk_pattern && folds_case == ignore_case && lines == multi_line &&
           global == global_search;
  }

  // Calls `on_match` with the spans of the whole match and of each group, for the first match
  // of `subject` or, with the global switch on, for every match from left to right: each search
  // starts where the previous match ended, and one after an empty match one character further.
  void ForEachMatch(std::string_view subject,
                    const std::function<void(const std::vector<Span>&)>& on_match) const;

  EnginePattern pattern;
  re2::RE2 re;
  bool global;
  Text source;  // the GBK pattern
  bool folds_case = false;
  bool lines = false;
};

}  // namespace corvane
