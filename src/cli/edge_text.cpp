#include "cli/edge_text.h"

#include "text/codepage.h"

namespace corvane {

std::optional<Text> Utf8ToGbkExact(std::string_view utf8) {
  Text gbk = Utf8ToGbk(utf8);
  // A lost character or malformed byte turns into '?', which cannot convert back to the input.
  if (GbkToUtf8(gbk) != utf8) return std::nullopt;
  return gbk;
}

}  // namespace corvane
