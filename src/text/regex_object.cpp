#include "text/regex_object.h"

#include <algorithm>

#include "text/codepage.h"
#include "text/regex_engine.h"
#include "text/regex_replace.h"

namespace corvane {

// The matches of one search: offsets into the UTF-8 subject, turned into GBK texts on request.
struct RegexObject::Matches {
  std::string subject;         // UTF-8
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
    return Utf8ToGbk(std::string_view(subject).substr(span.first, span.second - span.first))
        .bytes();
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
  pattern_.assign(pattern);
  const std::string utf8_pattern = GbkToUtf8(GbkView(pattern));
  // The code-page conversion turns a byte that is not GBK into '?', which would change the
  // pattern's meaning; such a pattern is invalid. ('?' is never the second byte of a GBK pair.)
  if (std::count(utf8_pattern.begin(), utf8_pattern.end(), '?') !=
      std::count(pattern.begin(), pattern.end(), '?')) {
    engine_.reset();
    return false;
  }
  // The same pattern with the same switches (a source searching page after page) keeps its
  // compiled engine.
  if (!engine_ || !engine_->CompiledFrom(utf8_pattern, ignore_case, multi_line, global)) {
    engine_ = Engine::Compile(utf8_pattern, ignore_case, multi_line, global);
  }
  if (!engine_) return false;

  auto matches = std::make_shared<Matches>();
  matches->subject = GbkToUtf8(GbkView(subject));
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
  const std::string subject = GbkToUtf8(GbkView(text));
  const std::string with = GbkToUtf8(GbkView(replacement));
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
  return Utf8ToGbk(out).bytes();
}

}  // namespace corvane
