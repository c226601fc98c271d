/*
 * Checks TryUnescapeText and UnescapeText, which decode backslash, %XX and %u escapes into text
 * and turn a backslash-u escape into its %u form first. Characters GBK cannot hold become ?, while
 * line breaks and apostrophes are kept. For a literal that cannot be read, TryUnescapeText gives
 * nothing and UnescapeText gives empty text. Case tables go through ExpectDecodes, and the last
 * tests check linear time on a long input and a real page.
 */
#include "text/unescape.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/corpus.h"
#include "text/codepage.h"

namespace corvane {
namespace {

using namespace std::string_literals;

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

// Fails the case when decoding refuses the input; otherwise compares the decoded text with `out`.
void ExpectDecodes(const Case& c) {
  SCOPED_TRACE(c.name);
  const std::optional<Text> got = TryUnescapeText(c.in);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, c.out);
}

TEST(UnescapeTextTest, DecodesEscapes) {
  // Octal reads at most the digits that keep the code below 0400: \400 is \40, a space, then 0,
  // and \477 is \47, an apostrophe, then 7.
  const Case cases[] = {
      {"empty", "", ""},
      {"plain", "abc 中文", "abc 中文"},
      {"json \\u escapes", R"(id\u003d12\u0026q\u003Dx)", "id=12&q=x"},
      {"markup", R"(\u003cspan class\u003dH\u003e)", "<span class=H>"},
      {"\\u to Chinese", R"(5326\u4eba\u4ed8\u6b3e)", "5326人付款"},
      {"%u either case", "%u4E2D%u4e2d", "中中"},
      {"%XX", "%41%2B%2b%20", "A++ "},
      {"%XX is a code, not a byte", "%E9%E4", "é?"},
      {"quote", R"(say \"hi\")", R"(say "hi")"},
      {"slash", R"(http:\/\/a.b\/c)", "http://a.b/c"},
      {"backslash", R"(a\\b)", R"(a\b)"},
      {"control letters", R"(\b\t\n\v\f\r)", "\b\t\n\v\f\r"},
      {"other letters stand for themselves", R"(\a\q\8\9\%)", "aq89%"},
      {"hex", R"(\x41\x4a\x4B)", "AJK"},
      {"hex gives a percent that unescape reads", R"(\x25u4E2D\x2541)", "中A"},
      {"octal", R"(\101\60\7)", "A0\a"},
      {"octal stops below 0400", R"(\400\477)", " 0'7"},
      {"octal zero", R"(\0)", "\0"s},
      {"octal zero before 8", R"(\08)", "\0008"s},
      {"\\\\u is still turned into %u", R"(\\u0041)", "A"},
      {"\\u25", R"(\u25\u0025)", "%u25%"},
      {"escaped apostrophe", R"(\')", "'"},
  };
  for (const Case& c : cases) ExpectDecodes(c);
}

TEST(UnescapeTextTest, MalformedEscapesPassThrough) {
  // A %u or %XX with too few or non-hex digits stays as written, and a short backslash-u still
  // comes out in its %u form.
  const Case cases[] = {
      {"short %u", "%u12", "%u12"},
      {"%u with a non-hex digit", "%u12G4", "%u12G4"},
      {"%u at the end", "a%u", "a%u"},
      {"% with a non-hex digit", "%G1%4", "%G1%4"},
      {"lone %", "%", "%"},
      {"trailing %", "100%", "100%"},
      {"percent before a code", "%%41", "%A"},
      {"short \\u", R"(\u12)", "%u12"},
      {"\\u with a non-hex digit", R"(\u12G4 \u)", "%u12G4 %u"},
      {"%u before a short code", "%u%41", "%uA"},
  };
  for (const Case& c : cases) ExpectDecodes(c);
}

TEST(UnescapeTextTest, KeepsApostrophesAndLineBreaks) {
  // {$} in the input, whether typed or produced by escapes, comes back as CRLF, while {$ or $}
  // alone stays as it is. A backslash before any line break is dropped and the break kept.
  const Case cases[] = {
      {"apostrophe", "it's 'x'", "it's 'x'"},
      {"right quotation mark comes back as apostrophe", "a’b", "a'b"},
      {"escaped right quotation mark", R"(\u2019%u2019)", "''"},
      {"CRLF", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"lone LF", "a\nb\n", "a\nb\n"},
      {"lone CR", "\ra\rb", "\ra\rb"},
      {"CR before CRLF", "\r\r\nx", "\r\r\nx"},
      {"LF CR", "\n\r", "\n\r"},
      {"backslash before CRLF", "a\\\r\nb", "a\r\nb"},
      {"backslash before LF", "a\\\nb", "a\nb"},
      {"backslash before CR", "a\\\rb", "a\rb"},
      {"stand-in in the input comes back as CRLF", "a{$}b{{$}}", "a\r\nb{\r\n}"},
      {"stand-in made by escapes", R"(%7B$}\x7b$\x7d)", "\r\n\r\n"},
      {"stand-in halves stay", "{$ $} {", "{$ $} {"},
      {"escaped line breaks", R"(\r\n\n)", "\r\n\n"},
  };
  for (const Case& c : cases) ExpectDecodes(c);
}

TEST(UnescapeTextTest, WorksOnCharactersNotBytes) {
  // 乗 is 81 5C in GBK and 乽 is 81 75: their trail bytes are '\' and 'u'.
  const Case cases[] = {
      {"trail byte '\\' at the end", "乗", "乗"},
      {"trail byte '\\' before u", "乗u4E2D", "乗u4E2D"},
      {"trail byte '\\' before an escape letter", "乗n乗x乗", "乗n乗x乗"},
      {"trail byte '\\' before a quote", "乗\\\"", "乗\""},
      {"trail byte u after a backslash", "\\乽0041", "乽0041"},
      {"escaped", R"(\乗\u4E57)", "乗乗"},
      {"with %u", "乗%u4E2D乽", "乗中乽"},
  };
  for (const Case& c : cases) ExpectDecodes(c);
  // The same input written as raw bytes.
  EXPECT_EQ(UnescapeText("\xE4\xB9\x97u4E2D\\u4E2D"), "\xE4\xB9\x97u4E2D\xE4\xB8\xAD");
}

TEST(UnescapeTextTest, CharactersGbkLacksBecomeQuestionMarks) {
  // Surrogate pairs and lone surrogates each come out as one ?, whether written as %u, backslash-u
  // or a mix of the two.
  const Case cases[] = {
      {"emoji from %u", "a%uD83D%uDE00b", "a?b"},    {"emoji from \\u", R"(\uD83D\uDE00)", "?"},
      {"emoji mixed forms", R"(%uD83D\uDE00)", "?"}, {"lone high surrogate", "%uD83Da", "?a"},
      {"lone low surrogate", "%uDE00", "?"},         {"not in GBK", R"(\uD55C\xFF)", "??"},
      {"malformed input byte", "\xFF%41"s, "?A"},
  };
  for (const Case& c : cases) ExpectDecodes(c);
}

TEST(UnescapeTextTest, UnreadableLiteralGivesEmptyText) {
  const char* const cases[] = {
      "\\", "abc\\", "a\\\\\\", "中\\", "\\x", "\\x4", "a\\x4", "\\xG1", "\\x-1", "%u4E2D\\x",
  };
  for (const char* in : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(TryUnescapeText(in), std::nullopt);
    EXPECT_EQ(UnescapeText(in), "");
  }
  // An even number of backslashes at the end is readable.
  EXPECT_EQ(TryUnescapeText("a\\\\"), "a\\");
  // Empty is a result, not a failure.
  EXPECT_EQ(TryUnescapeText(""), Text());
  // %00 decodes to one NUL character, which stays in the result.
  EXPECT_EQ(TryUnescapeText("%00"), std::string(1, '\0'));
}

TEST(UnescapeTextTest, DecodesWholePageLinearly) {
  // A hundred thousand escapes: a quadratic step would not finish within the test's time limit.
  std::string in;
  for (int i = 0; i < 100000; ++i) in += "\\u4e2d\\\"";
  const Text out = UnescapeText(in);
  // Each repeat yields four bytes: three for the Chinese character in UTF-8 and one for the quote.
  ASSERT_EQ(out.size(), 100000u * 4);
  EXPECT_EQ(out.substr(0, 8), "中\"中\"");
}

TEST(UnescapeTextTest, DecodesRealSearchPage) {
  CORVANE_REQUIRE_CORPUS("taobao/01-taocraw-2014-12-qichezhengpin-mods-json.txt");
  std::ifstream file(
      test_corpus::CorpusPath("taobao/01-taocraw-2014-12-qichezhengpin-mods-json.txt"));
  ASSERT_TRUE(file);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::optional<Text> page = TryUnescapeText(bytes.str());
  ASSERT_TRUE(page.has_value());
  const std::string& utf8 = *page;
  EXPECT_NE(utf8.find(R"("view_sales":"5326人付款")"), std::string::npos);
  EXPECT_NE(utf8.find(R"("pic_url":"http://g.search1.alicdn.com/img/bao/uploaded/)"),
            std::string::npos);
  // No backslash-u escape or escaped slash may survive anywhere in the decoded page.
  EXPECT_EQ(utf8.find("\\u"), std::string::npos);
  EXPECT_EQ(utf8.find("\\/"), std::string::npos);
}

}  // namespace
}  // namespace corvane
