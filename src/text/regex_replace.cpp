/*
 * Expands a replacement template for a single match into `out`. AppendReplacement reads the
 * template left to right, copying ordinary bytes and resolving each "$" by the byte after it.
 * References copy byte ranges of `subject` through the match's spans, and a group that took no
 * part adds nothing.
 */
#include "text/regex_replace.h"

namespace corvane {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void AppendSpan(std::string_view subject, const Span& span, std::string& out) {
  if (span.first != kNoSpan) out.append(subject.substr(span.first, span.second - span.first));
}

}  // namespace

void AppendReplacement(std::string_view replacement, std::string_view subject,
                       const std::vector<Span>& spans,
                       const std::vector<std::pair<std::string, int>>& names, std::string& out) {
  // The spans hold the whole match first, so three spans mean two groups.
  const size_t groups = spans.size() - 1;
  for (size_t i = 0; i < replacement.size();) {
    const char c = replacement[i];
    const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
    // A "$" at the very end has nothing to name and is copied as is.
    if (c != '$' || i + 1 >= replacement.size()) {
      out += c;
      ++i;
      continue;
    }
    if (next == '$') {
      out += '$';
      i += 2;
    } else if (next == '&') {
      AppendSpan(subject, spans[0], out);
      i += 2;
    } else if (next == '`') {
      out.append(subject.substr(0, spans[0].first));
      i += 2;
    } else if (next == '\'') {
      out.append(subject.substr(spans[0].second));
      i += 2;
    } else if (IsDigit(next)) {
      // Two digits when they name a group, else one digit followed by a literal digit.
      size_t digits = 1;
      size_t index = static_cast<size_t>(next - '0');
      // With 3 groups "$12" is group 1 then "2"; with 12 groups it is group 12.
      if (i + 2 < replacement.size() && IsDigit(replacement[i + 2])) {
        const size_t two = index * 10 + static_cast<size_t>(replacement[i + 2] - '0');
        if (two <= groups) {
          digits = 2;
          index = two;
        }
      }
      if (index >= 1 && index <= groups) {
        AppendSpan(subject, spans[index], out);
      } else {
        // "$0" or a number beyond the group count is copied as written, e.g. "$7" with two groups.
        out.append(replacement.substr(i, digits + 1));
      }
      i += digits + 1;
    } else if (next == '<' && !names.empty()) {
      const size_t close = replacement.find('>', i + 2);
      if (close == std::string_view::npos) {
        out += "$<";
        i += 2;
        continue;
      }
      const std::string_view name = replacement.substr(i + 2, close - i - 2);
      for (const auto& [known, number] : names) {
        if (known == name) AppendSpan(subject, spans[static_cast<size_t>(number)], out);
      }
      // A name no group has still consumes "$<name>" and appends nothing.
      i = close + 1;
    } else {
      out += '$';
      ++i;
    }
  }
}

}  // namespace corvane
