// UnescapeText over arbitrary GBK text: never crashes, agrees with TryUnescapeText, and what it
// gives is text that survives a GBK round trip unchanged.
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
    Require(corvane::Utf16ToGbk(corvane::GbkToUtf16(corvane::GbkView(*tried))).bytes() == *tried,
            "the result is GBK text");
  }
  return 0;
}
