#include "text/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(EscapeHtmlTest, WritesTheFiveMarkupCharactersAsReferencesAndKeepsTheRest) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
      {"say \"hi\" it's", "say &quot;hi&quot; it&#39;s"},
      {"&amp;", "&amp;amp;"},  // already escaped text is escaped again, never taken as markup
      {"<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;"},
      {"\xE4\xB8\xAD\xE6\x96\x87\nline", "\xE4\xB8\xAD\xE6\x96\x87\nline"},  // UTF-8, line end
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeHtml(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace corvane
