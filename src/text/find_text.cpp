#include "text/find_text.h"

#include <string.h>

#include <cstring>

namespace corvane {
namespace {

// Longer pieces are left to the C library, whose time stays linear in the text's length however
// the piece and the text are made; the window below may compare up to the piece's length at
// each stop.
constexpr std::size_t kLongestWindowed = 64;

}  // namespace

std::size_t FindText(std::string_view text, std::string_view what, std::size_t from) {
  if (from > text.size() || what.size() > text.size() - from) return std::string_view::npos;
  const void* found = memmem(text.data() + from, text.size() - from, what.data(), what.size());
  return found == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

TextFinder::TextFinder(std::string_view what) : what_(what) {
  const std::size_t m = what.size();
  if (m > kLongestWindowed) return;
  skip_.fill(static_cast<unsigned char>(m));
  for (std::size_t k = 0; k + 1 < m; ++k) {
    skip_[static_cast<unsigned char>(what[k])] = static_cast<unsigned char>(m - 1 - k);
  }
}

std::size_t TextFinder::Find(std::string_view text, std::size_t from) const {
  const std::size_t m = what_.size();
  if (m == 0 || m > kLongestWindowed) return FindText(text, what_, from);
  if (from > text.size() || m > text.size() - from) return std::string_view::npos;
  // A window of the piece's length moves along the text by what its last byte allows: by the
  // whole length where that byte is not in the piece, which in a page is most of the time.
  const auto last = static_cast<unsigned char>(what_[m - 1]);
  for (std::size_t at = from; at <= text.size() - m;) {
    const auto c = static_cast<unsigned char>(text[at + m - 1]);
    if (c == last && std::memcmp(text.data() + at, what_.data(), m - 1) == 0) return at;
    at += skip_[c];
  }
  return std::string_view::npos;
}

}  // namespace corvane
