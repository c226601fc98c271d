#include "text/regex_backtrack.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

namespace corvane {
namespace {

// Steps allowed for one match: a fixed part and a part for each byte of the match. A match of
// the program's patterns takes far fewer; a pattern that makes the engine explore much more
// than the match itself is left to the linear-time engine.
constexpr uint32_t kBaseSteps = 1000;
constexpr uint32_t kStepsPerByte = 8;
// A window is tried at every occurrence of a pattern's prefix, which may be dense: its fixed part
// is small, so that the steps of all windows of a subject stay proportional to its length.
constexpr uint32_t kWindowBaseSteps = 64;

uint32_t StepLimit(uint32_t base, size_t bytes) {
  return static_cast<uint32_t>(std::min<size_t>(base + bytes * kStepsPerByte, 1u << 30));
}

// Room for the JIT's backtracking frames: one stack a thread, made on first use.
constexpr size_t kJitStackStart = 32 << 10;
constexpr size_t kJitStackMax = 4 << 20;

struct JitStack {
  JitStack() : stack(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {}
  ~JitStack() { pcre2_jit_stack_free(stack); }
  JitStack(const JitStack&) = delete;
  JitStack& operator=(const JitStack&) = delete;
  pcre2_jit_stack* stack;
};

pcre2_jit_stack* ThreadJitStack() {
  thread_local JitStack stack;
  return stack.stack;
}

}  // namespace

struct BacktrackGroups::Code {
  ~Code() { pcre2_code_free(code); }
  pcre2_code* code = nullptr;
  uint32_t groups = 0;
};

BacktrackGroups::BacktrackGroups(std::unique_ptr<Code> code) : code_(std::move(code)) {}
BacktrackGroups::~BacktrackGroups() = default;

std::unique_ptr<BacktrackGroups> BacktrackGroups::Compile(const std::string& engine_pattern,
                                                          bool ignore_case, bool repeats_group,
                                                          int groups) {
  // The engines fold case by different tables, and differ in what a repeated group that can
  // match the empty text captures; elsewhere both take the first match in the same order of
  // preference, so they give the same groups.
  if (ignore_case || repeats_group) return nullptr;
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) return nullptr;
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);  // '.', '^' and '$' know only the line feed
  int error = 0;
  PCRE2_SIZE offset = 0;
  // '$' at the very end only, '^' after every line feed in multi-line mode, and no
  // single-byte escape: as the linear-time engine reads them.
  auto code = std::make_unique<Code>();
  code->code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engine_pattern.data()), engine_pattern.size(),
                    PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_CIRCUMFLEX |
                        PCRE2_NEVER_BACKSLASH_C | PCRE2_NO_UTF_CHECK,
                    &error, &offset, context);
  pcre2_compile_context_free(context);
  if (code->code == nullptr) return nullptr;
  uint32_t captures = 0;
  pcre2_pattern_info(code->code, PCRE2_INFO_CAPTURECOUNT, &captures);
  if (captures != static_cast<uint32_t>(groups) ||
      pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) != 0) {
    return nullptr;
  }
  code->groups = captures;
  return std::unique_ptr<BacktrackGroups>(new BacktrackGroups(std::move(code)));
}

BacktrackGroups::Extractor::Extractor(const BacktrackGroups& groups)
    : code_(*groups.code_),
      data_(pcre2_match_data_create(code_.groups + 1, nullptr)),
      context_(pcre2_match_context_create(nullptr)) {
  if (context_ != nullptr) {
    pcre2_jit_stack_assign(static_cast<pcre2_match_context*>(context_), nullptr, ThreadJitStack());
  }
}

BacktrackGroups::Extractor::~Extractor() {
  pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
  pcre2_match_data_free(static_cast<pcre2_match_data*>(data_));
}

bool BacktrackGroups::Extractor::Extract(std::string_view subject, Span match,
                                         std::vector<Span>& spans) {
  auto* data = static_cast<pcre2_match_data*>(data_);
  auto* context = static_cast<pcre2_match_context*>(context_);
  if (data == nullptr || context == nullptr) return false;
  // The engine sees the subject up to one character past the match: enough to judge '$' and
  // '\b' at the match's end, and no further, so its work stays within the match. A way of
  // matching that reached the cut would end there, past the known end, and is declined below;
  // '$' must not take the cut for the subject's end.
  const size_t end =
      match.second < subject.size()
          ? match.second + CharacterLength(subject.data(), subject.size(), match.second)
          : subject.size();
  const uint32_t not_end = end < subject.size() ? PCRE2_NOTEOL : 0;
  pcre2_set_match_limit(context, StepLimit(kBaseSteps, match.second - match.first));
  const int rc = pcre2_jit_match(code_.code, reinterpret_cast<PCRE2_SPTR>(subject.data()), end,
                                 match.first, PCRE2_ANCHORED | not_end, data, context);
  if (rc <= 0) return false;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  if (ovector[0] != match.first || ovector[1] != match.second) return false;
  ReadSpans(spans);
  return true;
}

BacktrackGroups::Extractor::Outcome BacktrackGroups::Extractor::MatchAt(std::string_view subject,
                                                                        size_t start,
                                                                        size_t window_end,
                                                                        std::vector<Span>& spans) {
  auto* data = static_cast<pcre2_match_data*>(data_);
  auto* context = static_cast<pcre2_match_context*>(context_);
  if (data == nullptr || context == nullptr || start > window_end || window_end > subject.size()) {
    return Outcome::kUndecided;
  }
  // Where the window ends before the subject, a way of matching that reaches its end (or asks
  // what stands there, as '$' and '\b' do) stops the search as a partial match, so a match
  // that is found was preferred to every way that would have read on.
  const uint32_t partial = window_end < subject.size() ? PCRE2_PARTIAL_HARD : 0;
  pcre2_set_match_limit(context, StepLimit(kWindowBaseSteps, window_end - start));
  const int rc = pcre2_jit_match(code_.code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                 window_end, start, PCRE2_ANCHORED | partial, data, context);
  if (rc == PCRE2_ERROR_NOMATCH) return Outcome::kNoMatch;
  if (rc <= 0) return Outcome::kUndecided;
  ReadSpans(spans);
  return Outcome::kMatch;
}

void BacktrackGroups::Extractor::ReadSpans(std::vector<Span>& spans) const {
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(static_cast<pcre2_match_data*>(data_));
  spans.resize(code_.groups + 1);
  for (uint32_t g = 0; g <= code_.groups; ++g) {
    const PCRE2_SIZE from = ovector[2 * g];
    spans[g] = from == PCRE2_UNSET ? Span{kNoSpan, kNoSpan} : Span{from, ovector[2 * g + 1]};
  }
}

}  // namespace corvane
