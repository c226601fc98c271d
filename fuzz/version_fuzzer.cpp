// The version comparison over two arbitrary server answers: trimming stays inside the text, a
// parsed version is well formed, and the order is a consistent total order.
#include "fuzz_input.h"
#include "update/version_order.h"

using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput input(data, size);
  const std::string_view first = input.Text();
  const std::string_view second = input.Rest();
  const std::string_view trimmed = corvane::TrimVersionText(first);
  Require(trimmed.empty() || (trimmed.data() >= first.data() &&
                              trimmed.data() + trimmed.size() <= first.data() + first.size()),
          "trimming returns a piece of the text");

  const auto a = corvane::ParseVersion(trimmed);
  const auto b = corvane::ParseVersion(corvane::TrimVersionText(second));
  if (a) {
    Require(!a->empty() && trimmed.size() <= corvane::kMaxVersionLength, "versions are short");
    Require(corvane::CompareVersions(*a, *a) == 0, "a version equals itself");
  }
  if (a && b) {
    const std::strong_ordering ab = corvane::CompareVersions(*a, *b);
    const std::strong_ordering ba = corvane::CompareVersions(*b, *a);
    Require(std::is_lt(ab) == std::is_gt(ba) && std::is_eq(ab) == std::is_eq(ba),
            "the order is antisymmetric");
  }
  return 0;
}
