// Differential: the fast group extraction (the backtracking engine given the match bounds, and
// the literal-prefix skip) against the linear-time engine alone. For every pattern and subject
// both give the same matches with the same group spans. Half the inputs run one of the
// program's patterns, the rest an arbitrary pattern.
#include <array>

#include "fuzz_input.h"
#include "program_patterns.h"
#include "text/codepage.h"
#include "text/regex_engine.h"

using corvane::GroupEngine;
using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& kPatterns = corvane::fuzz::ProgramPatterns();
  corvane::fuzz::FuzzInput input(data, size);
  const std::uint8_t switches = input.Byte();
  const bool program_pattern = switches & 8;
  const std::string_view pattern =
      program_pattern ? std::string_view(*kPatterns[(switches >> 4) % kPatterns.size()])
                      : input.Text();
  const std::string subject = corvane::GbkToUtf8(corvane::GbkView(input.Rest()));
  const bool ignore_case = switches & 1;
  const bool multi_line = switches & 2;
  const bool global = !(switches & 4);

  const auto fast =
      corvane::MatchSpans(pattern, subject, ignore_case, multi_line, global, GroupEngine::kFastest);
  const auto linear = corvane::MatchSpans(pattern, subject, ignore_case, multi_line, global,
                                          GroupEngine::kLinearOnly);
  Require(fast.has_value() == linear.has_value(), "both engines accept the same patterns");
  Require(!program_pattern || fast.has_value(), "the program's patterns compile");
  if (fast) Require(*fast == *linear, "both engines give the same matches and groups");
  return 0;
}
