// One iconv descriptor with the loops that run it over a whole text: a piece it cannot read or
// write becomes a replacement, and the rest of the text converts intact.
#pragma once

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// One iconv descriptor, closed with its owner.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // True when `in` is the beginning of a character that needs more bytes (iconv's EINVAL) and
  // nothing before it fails; the output is thrown away.
  bool IsIncomplete(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[64];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    return iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) &&
           errno == EINVAL;
  }

  // The number of bytes `in` converts to, or 0 when it cannot be converted whole.
  std::size_t OutputSize(std::string_view in) {
    std::string out;
    Run(in, out, {}, [](std::string_view) { return std::size_t{1}; });
    return out.size();
  }

  // Converts `in` and appends the output to `out`. On a byte sequence that cannot be read or
  // written, calls skip(rest) which returns how many input bytes to drop, and appends
  // `replacement` in the output encoding. Never fails.
  template <typename Skip>
  void Run(std::string_view in, std::string& out, std::string_view replacement, Skip skip) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    Append(in, in.size(), out, replacement, skip);
  }

  // The same, and converts each character that next_alone(in, from) finds (it returns the
  // position and length of the next one at or after `from`, or in.size() and 0) in a call of its
  // own: the converter writes some characters its target lacks as nothing at all (Unicode's tag
  // characters), and such a character becomes `replacement` like any other the target lacks.
  template <typename Skip, typename NextAlone>
  void Run(std::string_view in, std::string& out, std::string_view replacement, Skip skip,
           NextAlone next_alone) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    for (std::size_t from = 0; from < in.size();) {
      const auto [at, length] = next_alone(in, from);
      Append(in.substr(from), at - from, out, replacement, skip);
      if (length == 0) break;
      const std::size_t before = out.size();
      Append(in.substr(at), length, out, replacement, skip);
      if (out.size() == before) out += replacement;
      from = at + length;
    }
  }

 private:
  // Converts the first `end` bytes of `in` and appends the output to `out`. A character cut
  // short at `end` reads as it does in the whole of `in`, where the byte at `end` cannot go on
  // with it: as a bad piece.
  template <typename Skip>
  void Append(std::string_view in, std::size_t end, std::string& out, std::string_view replacement,
              Skip skip) {
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = end;
    const std::size_t start = out.size();
    out.resize(start + end * 2 + 16);
    char* dst = out.data() + start;
    std::size_t dst_left = out.size() - start;
    const auto grow = [&](std::size_t need) {
      if (dst_left >= need) return;
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2 + need + 16);
      dst = out.data() + used;
      dst_left = out.size() - used;
    };
    while (src_left > 0) {
      std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      if (rc != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        grow(dst_left + 1);
        continue;
      }
      // EILSEQ (unreadable or unwritable) or EINVAL (incomplete at the end).
      const bool at_end = src + src_left == in.data() + in.size();
      const std::string_view rest(src, static_cast<std::size_t>(in.data() + in.size() - src));
      std::size_t drop = (errno == EINVAL && at_end) ? src_left : skip(rest);
      drop = std::clamp<std::size_t>(drop, 1, src_left);
      src += drop;
      src_left -= drop;
      grow(replacement.size());
      std::copy(replacement.begin(), replacement.end(), dst);
      dst += replacement.size();
      dst_left -= replacement.size();
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
  }

  iconv_t cd_;
};

}  // namespace corvane
