// Text in GBK (code page 936), under types of its own so that it cannot be passed where text of
// another form is meant, nor the other way round: a Gbk or GbkView is made only by an explicit
// call, and its bytes are read only through bytes().
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// GBK bytes held elsewhere; valid as long as they are.
class GbkView {
 public:
  constexpr GbkView() = default;
  constexpr explicit GbkView(std::string_view bytes) : bytes_(bytes) {}
  constexpr std::string_view bytes() const { return bytes_; }
  constexpr bool empty() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

// GBK bytes of its own.
class Gbk {
 public:
  Gbk() = default;
  explicit Gbk(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& bytes() const& { return bytes_; }
  std::string bytes() && { return std::move(bytes_); }
  bool empty() const { return bytes_.empty(); }
  operator GbkView() const { return GbkView(bytes_); }
  friend bool operator==(const Gbk&, const Gbk&) = default;

 private:
  std::string bytes_;
};

}  // namespace corvane
