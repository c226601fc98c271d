#include "text/regex_engine.h"

#include <algorithm>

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

// Byte length of the UTF-8 character that starts at `pos`.
size_t CharacterLength(std::string_view s, size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  const size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(len, s.size() - pos);
}

}  // namespace

std::shared_ptr<const RegexObject::Engine> RegexObject::Engine::Compile(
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
  return engine;
}

RegexObject::Engine::Engine(EnginePattern translated, std::string_view prefix, bool global_search)
    : pattern(std::move(translated)),
      re(std::string(prefix) + pattern.text, EngineOptions()),
      global(global_search) {}

void RegexObject::Engine::ForEachMatch(
    std::string_view subject, const std::function<void(const std::vector<Span>&)>& on_match) const {
  // A subject with a null data pointer would make an empty group look like one that took no
  // part, so an empty subject is given a real address.
  static constexpr char kEmpty[] = "";
  const re2::StringPiece text = subject.empty() ? re2::StringPiece(kEmpty, 0)
                                                : re2::StringPiece(subject.data(), subject.size());
  const int n = pattern.groups + 1;
  std::vector<re2::StringPiece> found(static_cast<size_t>(n));
  std::vector<Span> spans(static_cast<size_t>(n));
  size_t start = 0;
  while (start <= text.size() &&
         re.Match(text, start, text.size(), re2::RE2::UNANCHORED, found.data(), n)) {
    for (size_t g = 0; g < spans.size(); ++g) {
      if (found[g].data() == nullptr) {
        spans[g] = {kNoSpan, kNoSpan};
      } else {
        const auto begin = static_cast<size_t>(found[g].data() - text.data());
        spans[g] = {begin, begin + found[g].size()};
      }
    }
    on_match(spans);
    if (!global) return;
    const size_t end = spans[0].second;
    if (end > spans[0].first) {
      start = end;
    } else if (end < text.size()) {
      start = end + CharacterLength(subject, end);
    } else {
      return;
    }
  }
}

}  // namespace corvane
