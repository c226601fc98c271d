#include "text/regex_engine.h"

#include <algorithm>
#include <mutex>

#include "text/codepage.h"
#include "text/utf8.h"

namespace corvane {
namespace {

// Room for the engine's state caches: a big page searched with a pattern of lazy pieces needs
// many states, and a cache that runs full makes the engine fall back to a slower method.
constexpr int64_t kEngineMemory = 64 << 20;

re2::RE2::Options EngineOptions() {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_log_errors(false);
  options.set_max_mem(kEngineMemory);
  return options;
}

// Engines compiled lately, shared by every RegexObject on every thread (an engine is immutable
// and its searches are thread-safe). The sources run the same few patterns page after page; a
// kept engine saves compiling them each time and keeps the matching states its searches built.
class EngineCache {
 public:
  using EnginePtr = std::shared_ptr<const RegexObject::Engine>;

  template <typename Make>
  EnginePtr Get(std::string_view utf8_pattern, bool ignore_case, bool multi_line, bool global,
                Make make) {
    if (EnginePtr kept = Find(utf8_pattern, ignore_case, multi_line, global)) return kept;
    // Threads that miss at once (the look-ups of a page, parsing their answers together) would
    // each compile the same pattern; one compiles, and the others take its engine.
    const std::lock_guard compiling(compile_mutex_);
    if (EnginePtr kept = Find(utf8_pattern, ignore_case, multi_line, global)) return kept;
    EnginePtr engine = make();
    if (!engine) return engine;
    const std::lock_guard lock(mutex_);
    if (engines_.size() == kCapacity) engines_.pop_back();
    engines_.insert(engines_.begin(), engine);
    return engine;
  }

 private:
  // The kept engine for the pattern, made the most recent; nullptr when none is kept.
  EnginePtr Find(std::string_view utf8_pattern, bool ignore_case, bool multi_line, bool global) {
    const std::lock_guard lock(mutex_);
    for (auto it = engines_.begin(); it != engines_.end(); ++it) {
      if ((*it)->CompiledFrom(utf8_pattern, ignore_case, multi_line, global)) {
        std::rotate(engines_.begin(), it, it + 1);  // most recent first
        return engines_.front();
      }
    }
    return nullptr;
  }

  static constexpr size_t kCapacity = 16;
  std::mutex compile_mutex_;  // held while a miss compiles; a kept engine is handed out without it
  std::mutex mutex_;
  std::vector<EnginePtr> engines_;
};

}  // namespace

std::shared_ptr<const RegexObject::Engine> RegexObject::Engine::Compile(
    std::string_view utf8_pattern, bool ignore_case, bool multi_line, bool global) {
  static EngineCache cache;
  return cache.Get(utf8_pattern, ignore_case, multi_line, global,
                   [&] { return CompileNew(utf8_pattern, ignore_case, multi_line, global); });
}

std::shared_ptr<const RegexObject::Engine> RegexObject::Engine::CompileNew(
    std::string_view utf8_pattern, bool ignore_case, bool multi_line, bool global) {
  if (!IsWholeUtf8(utf8_pattern)) return nullptr;
  std::optional<EnginePattern> translated = TranslatePattern(utf8_pattern, ignore_case);
  if (!translated) return nullptr;
  std::string prefix;
  if (ignore_case) prefix += "(?i)";
  if (multi_line) prefix += "(?m)";
  auto engine = std::make_shared<Engine>(std::move(*translated), prefix, global);
  engine->source.assign(utf8_pattern);
  engine->folds_case = ignore_case;
  engine->lines = multi_line;
  if (!engine->re.ok() || engine->re.NumberOfCapturingGroups() != engine->pattern.groups) {
    return nullptr;
  }
  // Buys measure 1's keyword page: 1.9 M instructions a parse, 200 M with the linear engine alone.
  engine->backtrack =
      BacktrackGroups::Compile(prefix + engine->pattern.text, ignore_case,
                               engine->pattern.repeats_group, engine->pattern.groups);
  if (engine->backtrack && !engine->pattern.literal_prefix.empty()) {
    // \C is any one byte, as the engine steps in its own unanchored search; the group keeps
    // the pattern's alternatives together.
    auto ends = std::make_unique<re2::RE2>(prefix + "\\C*?(?:" + engine->pattern.text + ")",
                                           EngineOptions());
    if (ends->ok()) engine->ends = std::move(ends);
  }
  return engine;
}

RegexObject::Engine::Engine(EnginePattern translated, std::string_view prefix, bool global_search)
    : pattern(std::move(translated)),
      prefix_finder(pattern.literal_prefix),
      re(std::string(prefix) + pattern.text, EngineOptions()),
      global(global_search) {}

namespace {

// Fills `spans` (the whole match, then each group) from the linear-time engine's groups.
void ReadFound(const std::vector<re2::StringPiece>& found, re2::StringPiece text,
               std::vector<Span>& spans) {
  for (size_t g = 0; g < spans.size(); ++g) {
    if (found[g].data() == nullptr) {
      spans[g] = {kNoSpan, kNoSpan};
    } else {
      const auto begin = static_cast<size_t>(found[g].data() - text.data());
      spans[g] = {begin, begin + found[g].size()};
    }
  }
}

}  // namespace

bool RegexObject::Engine::FindFrom(re2::StringPiece text, size_t start, bool at_prefix,
                                   BacktrackGroups::Extractor* extractor,
                                   std::vector<re2::StringPiece>& found, std::vector<Span>& spans,
                                   SearchCounts& counts) const {
  const std::string_view subject(text.data(), text.size());
  if (ends && extractor && at_prefix) {
    // Most often the match begins right at the prefix: one forward pass gives its end, and the
    // backtracking engine confirms that start while it takes the groups out. Where it does
    // not, the match begins further on and the search below finds it.
    if (!ends->Match(text, start, text.size(), re2::RE2::ANCHOR_START, found.data(), 1)) {
      return false;
    }
    const auto end = static_cast<size_t>(found[0].data() + found[0].size() - text.data());
    if (extractor->Extract(subject, {start, end}, spans)) {
      ++counts.groups_by_backtracking;
      return true;
    }
  }
  // The bounds first (asking for no groups lets the engine use its fastest method), then the
  // groups over the match alone.
  if (!re.Match(text, start, text.size(), re2::RE2::UNANCHORED, found.data(), 1)) return false;
  const auto first = static_cast<size_t>(found[0].data() - text.data());
  const Span match{first, first + found[0].size()};
  if (spans.size() == 1) {
    spans[0] = match;
  } else if (extractor && extractor->Extract(subject, match, spans)) {
    ++counts.groups_by_backtracking;
  } else {
    re.Match(text, match.first, match.second, re2::RE2::ANCHOR_BOTH, found.data(),
             static_cast<int>(spans.size()));
    ReadFound(found, text, spans);
  }
  return true;
}

SearchCounts RegexObject::Engine::ForEachMatch(
    std::string_view subject, const std::function<void(const std::vector<Span>&)>& on_match,
    GroupEngine groups) const {
  return MatchSearch(*this, groups).ForEachMatch(subject, on_match);
}

MatchSearch::MatchSearch(const RegexObject::Engine& engine, GroupEngine groups)
    : engine_(engine),
      groups_(groups),
      found_(static_cast<size_t>(engine.pattern.groups) + 1),
      spans_(found_.size()) {
  if (engine.backtrack && groups == GroupEngine::kFastest && spans_.size() > 1) {
    extractor_.emplace(*engine.backtrack);
  }
}

SearchCounts MatchSearch::ForEachMatch(
    std::string_view subject, const std::function<void(const std::vector<Span>&)>& on_match) {
  return ForEachMatchWhile(subject, [&on_match](const std::vector<Span>& spans) {
    on_match(spans);
    return true;
  });
}

SearchCounts MatchSearch::ForEachMatchWhile(
    std::string_view subject, const std::function<bool(const std::vector<Span>&)>& on_match) {
  // A subject with a null data pointer would make an empty group look like one that took no
  // part, so an empty subject is given a real address.
  static constexpr char kEmpty[] = "";
  const re2::StringPiece text = subject.empty() ? re2::StringPiece(kEmpty, 0)
                                                : re2::StringPiece(subject.data(), subject.size());
  std::vector<re2::StringPiece>& found = found_;
  std::vector<Span>& spans = spans_;
  BacktrackGroups::Extractor* const fast = extractor_ ? &*extractor_ : nullptr;
  SearchCounts counts;
  size_t start = 0;
  const std::string_view prefix =
      groups_ == GroupEngine::kFastest ? std::string_view(engine_.pattern.literal_prefix) : "";
  // The prefix's first occurrence at or after `from`. The last answer is kept: the occurrence
  // that ends one window is most often where the search goes on after the match, and looking
  // for it again would read the page twice.
  size_t asked_from = std::string_view::npos;
  size_t answer = std::string_view::npos;
  const auto find_prefix = [&](size_t from) {
    if (asked_from == std::string_view::npos || from < asked_from || from > answer) {
      asked_from = from;
      answer = engine_.prefix_finder.Find(subject, from);
    }
    return answer;
  };
  while (start <= text.size()) {
    // Every match begins with the pattern's literal prefix, so no match starts before its next
    // occurrence: a fast search skips there, and none left means no match.
    if (!prefix.empty()) {
      start = find_prefix(start);
      if (start == std::string_view::npos) break;
    }
    ++counts.searches;
    using Outcome = BacktrackGroups::Extractor::Outcome;
    Outcome outcome = Outcome::kUndecided;
    if (fast && !prefix.empty()) {
      // The backtracking engine tries the stretch up to the prefix's next occurrence, where
      // most matches end. Tries never share a stretch, so their steps add up to no more than
      // the subject's length allows; where one cannot decide, the linear-time engine does.
      const size_t next = find_prefix(start + 1);
      outcome = fast->MatchAt(subject, start,
                              next == std::string_view::npos ? subject.size() : next, spans);
      if (outcome == Outcome::kNoMatch) {
        if (next == std::string_view::npos) break;
        start = next;
        continue;
      }
      if (outcome == Outcome::kMatch) ++counts.groups_by_backtracking;
    }
    if (outcome != Outcome::kMatch &&
        !engine_.FindFrom(text, start, !prefix.empty(), fast, found, spans, counts)) {
      break;
    }
    const Span match = spans[0];
    ++counts.matches;
    if (!on_match(spans) || !engine_.global) break;
    if (match.second > match.first) {
      start = match.second;
    } else if (match.second < text.size()) {
      start = match.second + CharacterLength(subject.data(), subject.size(), match.second);
    } else {
      break;
    }
  }
  return counts;
}

std::optional<std::vector<std::vector<Span>>> MatchSpans(std::string_view utf8_pattern,
                                                         std::string_view utf8_subject,
                                                         bool ignore_case, bool multi_line,
                                                         bool global, GroupEngine groups,
                                                         SearchCounts* counts) {
  const auto engine = RegexObject::Engine::Compile(utf8_pattern, ignore_case, multi_line, global);
  if (!engine) return std::nullopt;
  std::vector<std::vector<Span>> matches;
  const SearchCounts done = engine->ForEachMatch(
      utf8_subject, [&](const std::vector<Span>& spans) { matches.push_back(spans); }, groups);
  if (counts != nullptr) *counts = done;
  return matches;
}

}  // namespace corvane
