/*
 * Gathers code points into a CodeSet as unsorted, possibly overlapping ranges and sorts and merges
 * them only when they are read. Complement and ToEngineClass both start from that merged form.
 * ToEngineClass then drops the surrogates and writes each remaining range with AppendEngineEscape.
 */
#include "text/regex_code_set.h"

#include <algorithm>
#include <cstdio>

namespace corvane {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

}  // namespace

CodeSet CodeSet::Digits() {
  CodeSet s;
  s.Add(U'0', U'9');
  return s;
}

CodeSet CodeSet::WordCharacters() {
  CodeSet s;
  s.Add(U'0', U'9');
  s.Add(U'A', U'Z');
  s.Add(U'_');
  s.Add(U'a', U'z');
  return s;
}

CodeSet CodeSet::WhiteSpace() {
  CodeSet s;
  s.Add(0x09, 0x0D);  // tab, line feed, vertical tab, form feed, carriage return
  s.Add(0x20);
  s.Add(0xA0);
  s.Add(0x1680);
  s.Add(0x2000, 0x200A);
  s.Add(0x2028, 0x2029);
  s.Add(0x202F);
  s.Add(0x205F);
  s.Add(0x3000);
  s.Add(0xFEFF);
  return s;
}

void CodeSet::Add(char32_t lo, char32_t hi) {
  // Adding does no merging, so a set may hold duplicates and overlaps until Normalized runs.
  if (lo <= hi) ranges_.push_back({lo, std::min(hi, kMaxCodePoint)});
}

void CodeSet::Add(const CodeSet& other) {
  ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
}

std::vector<CodeSet::Range> CodeSet::Normalized() const {
  std::vector<Range> sorted = ranges_;
  std::sort(sorted.begin(), sorted.end(),
            [](const Range& a, const Range& b) { return a.lo < b.lo; });
  std::vector<Range> merged;
  for (const Range& r : sorted) {
    // Ranges that touch are joined as well as ones that overlap: 0x30-0x39 and 0x3A-0x40 become
    // 0x30-0x40.
    if (!merged.empty() && r.lo <= merged.back().hi + 1) {
      merged.back().hi = std::max(merged.back().hi, r.hi);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

CodeSet CodeSet::Complement() const {
  CodeSet out;
  char32_t next = 0;
  for (const Range& r : Normalized()) {
    // The gaps between merged ranges form the complement: for 0x30-0x39 alone, the result is
    // 0-0x2F and then 0x3A-0x10FFFF.
    if (r.lo > next) out.Add(next, r.lo - 1);
    next = r.hi + 1;
  }
  if (next <= kMaxCodePoint) out.Add(next, kMaxCodePoint);
  return out;
}

std::string CodeSet::ToEngineClass(bool negated) const {
  // Leave the surrogates out: the engine reads UTF-8, which cannot hold them.
  CodeSet cut;
  for (const Range& r : Normalized()) {
    if (r.hi < kSurrogateFirst || r.lo > kSurrogateLast) {
      cut.Add(r.lo, r.hi);
      continue;
    }
    // A range that spans the surrogates splits around them: 0xD000-0xE000 gives 0xD000-0xD7FF and
    // 0xE000.
    if (r.lo < kSurrogateFirst) cut.Add(r.lo, kSurrogateFirst - 1);
    if (r.hi > kSurrogateLast) cut.Add(kSurrogateLast + 1, r.hi);
  }
  const std::vector<Range> ranges = cut.Normalized();
  // A set left empty has no bracket form, so the shared atoms stand in for it.
  if (ranges.empty()) return negated ? kEngineAnything : kEngineNothing;
  std::string out = negated ? "[^" : "[";
  for (const Range& r : ranges) {
    AppendEngineEscape(r.lo, out);
    if (r.hi != r.lo) {
      out += '-';
      AppendEngineEscape(r.hi, out);
    }
  }
  out += ']';
  return out;
}

void AppendEngineEscape(char32_t c, std::string& out) {
  char buf[16];
  // 0x41 is written as "\x{41}"; even 0x10FFFF needs only 10 of the 16 bytes.
  std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(c));
  out += buf;
}

}  // namespace corvane
