#include "text/regex_object.h"

#include "text/codepage.h"
#include "text/regex_engine.h"
#include "text/regex_replace.h"
#include "text/utf8.h"

namespace corvane {

// The matches of one search: offsets into the subject as read.
struct RegexObject::Matches {
  std::string subject;         // the subject through GBK
  size_t spans_per_match;      // the whole match and each group
  std::vector<Span> spans;     // spans_per_match entries for each match, in text order
  std::vector<int> positions;  // UTF-16 code units in front of each match

  int Count() const { return static_cast<int>(positions.size()); }
  bool Has(int match) const { return match >= 0 && match < Count(); }
  const Span& At(int match, size_t group) const {
    return spans[static_cast<size_t>(match) * spans_per_match + group];
  }
  Text TextOf(const Span& span) const {
    if (span.first == kNoSpan) return {};
    return subject.substr(span.first, span.second - span.first);
  }
};

namespace {

// UTF-16 code units taken by the UTF-8 bytes [from, to) of `s`.
int Utf16Units(std::string_view s, size_t from, size_t to) {
  int units = 0;
  for (size_t i = from; i < to; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;  // four-byte characters are pairs
  }
  return units;
}

}  // namespace

RegexObject::RegexObject() = default;
RegexObject::~RegexObject() = default;

bool RegexObject::RunPattern(std::string_view pattern, std::string_view subject, bool ignore_case,
                             bool multi_line, bool global) {
  matches_.reset();
  // A malformed byte read as '?' would change the pattern's meaning; such a pattern is invalid.
  if (!IsWholeUtf8(pattern)) {
    engine_.reset();
    return false;
  }
  // The same pattern with the same switches (a source searching page after page) keeps its
  // compiled engine.
  if (!engine_ || !engine_->CompiledFrom(pattern, ignore_case, multi_line, global)) {
    engine_ = Engine::Compile(pattern, ignore_case, multi_line, global);
  }
  if (!engine_) return false;

  auto matches = std::make_shared<Matches>();
  matches->subject = Utf8ThroughGbk(subject);
  matches->spans_per_match = static_cast<size_t>(engine_->pattern.groups) + 1;
  size_t counted_to = 0;
  int units = 0;
  engine_->ForEachMatch(matches->subject, [&](const std::vector<Span>& spans) {
    units += Utf16Units(matches->subject, counted_to, spans[0].first);
    counted_to = spans[0].first;
    matches->positions.push_back(units);
    matches->spans.insert(matches->spans.end(), spans.begin(), spans.end());
  });
  matches_ = std::move(matches);
  return true;
}

int RegexObject::MatchCount() const {
  return matches_ ? matches_->Count() : 0;
}

Text RegexObject::MatchText(int match) const {
  if (!matches_ || !matches_->Has(match)) return {};
  return matches_->TextOf(matches_->At(match, 0));
}

int RegexObject::MatchPosition(int match) const {
  if (!matches_ || !matches_->Has(match)) return -1;
  return matches_->positions[static_cast<size_t>(match)];
}

int RegexObject::SubmatchCount(int match) const {
  if (!matches_ || !matches_->Has(match)) return 0;
  return static_cast<int>(matches_->spans_per_match) - 1;
}

Text RegexObject::SubmatchText(int match, int group) const {
  if (!matches_ || !matches_->Has(match) || group < 1 ||
      static_cast<size_t>(group) >= matches_->spans_per_match) {
    return {};
  }
  return matches_->TextOf(matches_->At(match, static_cast<size_t>(group)));
}

Text RegexObject::ReplaceMatches(std::string_view text, std::string_view replacement) const {
  if (!engine_) return Text(text);
  const std::string subject = Utf8ThroughGbk(text);
  const std::string with = Utf8ThroughGbk(replacement);
  std::string out;
  size_t copied_to = 0;
  bool replaced = false;
  engine_->ForEachMatch(subject, [&](const std::vector<Span>& spans) {
    replaced = true;
    out.append(subject, copied_to, spans[0].first - copied_to);
    AppendReplacement(with, subject, spans, engine_->pattern.names, out);
    copied_to = spans[0].second;
  });
  if (!replaced) return Text(text);  // untouched, byte for byte
  out.append(subject, copied_to);
  return out;
}

}  // namespace corvane
