#include "text/regex_engine.h"

#include <algorithm>
#include <mutex>

#include "text/codepage.h"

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
  EnginePtr Get(std::string_view gbk_pattern, bool ignore_case, bool multi_line, bool global,
                Make make) {
    {
      const std::lock_guard lock(mutex_);
      for (auto it = engines_.begin(); it != engines_.end(); ++it) {
        if ((*it)->CompiledFrom(gbk_pattern, ignore_case, multi_line, global)) {
          std::rotate(engines_.begin(), it, it + 1);  // most recent first
          return engines_.front();
        }
      }
    }
    EnginePtr engine = make();
    if (!engine) return engine;
    const std::lock_guard lock(mutex_);
    if (engines_.size() == kCapacity) engines_.pop_back();
    engines_.insert(engines_.begin(), engine);
    return engine;
  }

 private:
  static constexpr size_t kCapacity = 16;
  std::mutex mutex_;
  std::vector<EnginePtr> engines_;
};

}  // namespace

std::shared_ptr<const RegexObject::Engine> RegexObject::Engine::Compile(
    std::string_view gbk_pattern, bool ignore_case, bool multi_line, bool global) {
  static EngineCache cache;
  return cache.Get(gbk_pattern, ignore_case, multi_line, global,
                   [&] { return CompileNew(gbk_pattern, ignore_case, multi_line, global); });
}

std::shared_ptr<const RegexObject::Engine> RegexObject::Engine::CompileNew(
    std::string_view gbk_pattern, bool ignore_case, bool multi_line, bool global) {
  const std::string utf8 = GbkToUtf8(gbk_pattern);
  // The code-page conversion turns a byte that is not GBK into '?', which would change the
  // pattern's meaning; such a pattern is invalid. ('?' is never the second byte of a GBK pair.)
  if (std::count(utf8.begin(), utf8.end(), '?') !=
      std::count(gbk_pattern.begin(), gbk_pattern.end(), '?')) {
    return nullptr;
  }
  std::optional<EnginePattern> translated = TranslatePattern(utf8, ignore_case);
  if (!translated) return nullptr;
  std::string prefix;
  if (ignore_case) prefix += "(?i)";
  if (multi_line) prefix += "(?m)";
  auto engine = std::make_shared<Engine>(std::move(*translated), prefix, global);
  engine->source.assign(gbk_pattern);
  engine->folds_case = ignore_case;
  engine->lines = multi_line;
  if (!engine->re.ok() || engine->re.NumberOfCapturingGroups() != engine->pattern.groups) {
    return nullptr;
  }
  engine->backtrack =
      BacktrackGroups::Compile(prefix + engine->pattern.text, ignore_case,
                               engine->pattern.repeats_group, engine->pattern.groups);
  return engine;
}

RegexObject::Engine::Engine(EnginePattern translated, std::string_view prefix, bool global_search)
    : pattern(std::move(translated)),
      re(std::string(prefix) + pattern.text, EngineOptions()),
      global(global_search) {}

SearchCounts RegexObject::Engine::ForEachMatch(
    std::string_view subject, const std::function<void(const std::vector<Span>&)>& on_match,
    GroupEngine groups) const {
  // A subject with a null data pointer would make an empty group look like one that took no
  // part, so an empty subject is given a real address.
  static constexpr char kEmpty[] = "";
  const re2::StringPiece text = subject.empty() ? re2::StringPiece(kEmpty, 0)
                                                : re2::StringPiece(subject.data(), subject.size());
  const int n = pattern.groups + 1;
  std::vector<re2::StringPiece> found(static_cast<size_t>(n));
  std::vector<Span> spans(static_cast<size_t>(n));
  std::optional<BacktrackGroups::Extractor> extractor;
  if (backtrack && groups == GroupEngine::kFastest && n > 1) extractor.emplace(*backtrack);
  SearchCounts counts;
  size_t start = 0;
  // The linear-time engine finds the bounds of each match (asking for no groups lets it use its
  // fastest method); the groups come from the backtracking engine where it confirms them, else
  // from the linear-time engine over the match alone.
  const std::string_view prefix =
      groups == GroupEngine::kFastest ? std::string_view(pattern.literal_prefix) : "";
  while (start <= text.size()) {
    // Every match begins with the pattern's literal prefix, so no match starts before its next
    // occurrence: a fast search skips there, and none left means no match.
    if (!prefix.empty()) {
      start = subject.find(prefix, start);
      if (start == std::string_view::npos) break;
    }
    ++counts.searches;
    if (!re.Match(text, start, text.size(), re2::RE2::UNANCHORED, found.data(), 1)) break;
    const auto first = static_cast<size_t>(found[0].data() - text.data());
    const Span match{first, first + found[0].size()};
    if (n == 1) {
      spans[0] = match;
    } else if (extractor && extractor->Extract(subject, match, spans)) {
      ++counts.groups_by_backtracking;
    } else {
      re.Match(text, match.first, match.second, re2::RE2::ANCHOR_BOTH, found.data(), n);
      for (size_t g = 0; g < spans.size(); ++g) {
        if (found[g].data() == nullptr) {
          spans[g] = {kNoSpan, kNoSpan};
        } else {
          const auto begin = static_cast<size_t>(found[g].data() - text.data());
          spans[g] = {begin, begin + found[g].size()};
        }
      }
    }
    ++counts.matches;
    on_match(spans);
    if (!global) break;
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

std::optional<std::vector<std::vector<Span>>> MatchSpans(std::string_view gbk_pattern,
                                                         std::string_view utf8_subject,
                                                         bool ignore_case, bool multi_line,
                                                         bool global, GroupEngine groups,
                                                         SearchCounts* counts) {
  const auto engine = RegexObject::Engine::Compile(gbk_pattern, ignore_case, multi_line, global);
  if (!engine) return std::nullopt;
  std::vector<std::vector<Span>> matches;
  const SearchCounts done = engine->ForEachMatch(
      utf8_subject, [&](const std::vector<Span>& spans) { matches.push_back(spans); }, groups);
  if (counts != nullptr) *counts = done;
  return matches;
}

}  // namespace corvane
