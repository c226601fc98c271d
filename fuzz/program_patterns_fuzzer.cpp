// Each of the program's patterns over an arbitrary subject (with every switch combination the
// first byte picks), then a replacement with an arbitrary replacement text.
#include <array>
#include <string>
#include <vector>

#include "program_patterns.h"
#include "regex_checks.h"
#include "text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& kPatterns = corvane::fuzz::ProgramPatterns();
  corvane::fuzz::FuzzInput input(data, size);
  const std::uint8_t switches = input.Byte();
  const std::string_view replacement = input.Text();
  const std::string_view subject = input.Rest();
  const bool ignore_case = switches & 1;
  const bool multi_line = switches & 2;
  const bool global = !(switches & 4);
  for (const corvane::Text* pattern : kPatterns) {
    corvane::RegexObject regex;
    corvane::fuzz::Require(regex.RunPattern(*pattern, subject, ignore_case, multi_line, global),
                           "the program's patterns compile");
    corvane::fuzz::CheckMatches(regex, subject, global);
    if (switches & 8) (void)regex.ReplaceMatches(subject, replacement);
  }
  return 0;
}
