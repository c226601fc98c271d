// Reading a fuzzer's bytes as the arguments of the function under test, and stopping on a broken
// property with a message that says which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace corvane::fuzz {

// Hands out the input from the front: single bytes for switches and small numbers, then texts.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte; 0 once the input is used up.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // The next four bytes as a signed number (little-endian); missing bytes count as 0.
  std::int32_t Int() {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(n);
  }
  // The text up to the next NUL byte (which is consumed), or all that is left.
  std::string_view Text() {
    std::size_t end = rest_.find('\0');
    std::string_view text = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return text;
  }
  // Everything not yet handed out.
  std::string_view Rest() { return std::exchange(rest_, std::string_view()); }

 private:
  std::string_view rest_;
};

// Stops the run (libFuzzer then saves the input) when a property does not hold.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace corvane::fuzz
