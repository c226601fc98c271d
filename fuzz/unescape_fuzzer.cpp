// UnescapeText over arbitrary text: never crashes, agrees with TryUnescapeText, and what it gives
// is UTF-8 that survives a trip through GBK unchanged.
#include "fuzz_input.h"
#include "text/codepage.h"
#include "text/unescape.h"

using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<corvane::Text> tried = corvane::TryUnescapeText(text);
  const corvane::Text plain = corvane::UnescapeText(text);
  Require(plain == tried.value_or(corvane::Text()), "UnescapeText is TryUnescapeText or empty");
  if (tried) {
    Require(corvane::Utf8ThroughGbk(*tried) == *tried, "the result is UTF-8 that GBK can write");
  }
  return 0;
}
