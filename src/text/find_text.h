// Finding a piece of text in a longer one, fast where the piece's bytes are common in the text
// (a page's '<' or '"', say).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The first position at or after `from` where `what` occurs in `text`; npos when it does not
// occur there.
std::size_t FindText(std::string_view text, std::string_view what, std::size_t from = 0);

// Finds one piece of text again and again: it looks for the piece's rarest byte in a page (by a
// fixed guess) with the C library's fast byte search, and compares the piece only there.
class TextFinder {
 public:
  explicit TextFinder(std::string_view what);
  // As FindText(text, what, from).
  std::size_t Find(std::string_view text, std::size_t from = 0) const;

 private:
  std::string what_;
  std::size_t guard_ = 0;  // where in the piece its rarest byte stands
};

}  // namespace corvane
