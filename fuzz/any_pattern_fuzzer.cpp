// Arbitrary patterns (and replacement texts) over a fixed subject that holds GBK characters,
// markup, digits and line breaks of each kind.
#include "regex_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // With CRLF, CR and LF line breaks and an ideographic space.
  static const corvane::Text kSubject =
      "<li class=\"item\"><a href=\"/item/index/id/123.html\">连衣裙 Dress</a>\r\n"
      "<span class=\"price\">￥29.9</span>\r<b>券后价 19.80</b>\n\"view_sales\":\"1.2万+人付款\""
      "\\u003d&amp;%u4E2D\t\n\n$1 $& (x|y)* \u3000 end";
  corvane::fuzz::FuzzInput input(data, size);
  const std::uint8_t switches = input.Byte();
  const std::string_view replacement = input.Text();
  const std::string_view pattern = input.Rest();
  const bool global = !(switches & 4);
  corvane::RegexObject regex;
  if (!regex.RunPattern(pattern, kSubject, switches & 1, switches & 2, global)) {
    corvane::fuzz::Require(regex.MatchCount() == 0, "an invalid pattern leaves no matches");
    corvane::fuzz::Require(regex.ReplaceMatches(kSubject, replacement) == kSubject,
                           "an invalid pattern replaces nothing");
    return 0;
  }
  corvane::fuzz::CheckMatches(regex, kSubject, global);
  (void)regex.ReplaceMatches(kSubject, replacement);
  // A copy answers the same and outlives its source.
  corvane::RegexObject copy = regex;
  regex = corvane::RegexObject();
  corvane::fuzz::CheckMatches(copy, kSubject, global);
  return 0;
}
