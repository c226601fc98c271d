#include "sources/capture_decoding.h"

#include <optional>

#include "text/unescape.h"

namespace corvane {

Text DecodeJsonCapture(std::string_view capture) {
  // The decoder also reads "%XX" and "%uXXXX"; writing each '%' as "%25", which it turns back into
  // a single '%' without reading what follows, keeps the percent signs of the captured text.
  Text guarded;
  guarded.reserve(capture.size());
  for (char c : capture) {
    if (c == '%') {
      guarded += "%25";
    } else {
      guarded += c;
    }
  }
  std::optional<Text> decoded = TryUnescapeText(guarded);
  if (!decoded) return Text(capture);
  return std::move(*decoded);
}

}  // namespace corvane
