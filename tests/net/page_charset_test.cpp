/*
 * Table-driven tests of charset detection and page decoding. DeclaredCharset takes a Content-Type
 * header and a body and returns the declared charset in lower case, or empty when none is found.
 * The Content-Type header wins over a byte-order mark, and a byte-order mark wins over a meta tag.
 * A meta tag starting at offset 4000 is found, while one at 4096 is not. DecodePage turns the page
 * into UTF-8 limited to what GBK can hold, reading undeclared or unknown charsets as UTF-8. Each
 * case is printed and named by its `name`.
 */
#include "net/page_charset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/codepage.h"

namespace corvane {
namespace {

// `expected` is empty when the header and body declare nothing.
struct DeclaredCase {
  const char* name;
  std::string content_type;
  std::string body;
  std::string expected;
  // Tests are listed under the case's name, not its bytes.
  friend void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.name; }
};

class DeclaredCharsetTest : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredCharsetTest, FindsTheDeclaration) {
  const DeclaredCase& c = GetParam();
  EXPECT_EQ(DeclaredCharset(c.content_type, c.body), c.expected);
}

// The cases require header parameters to be split outside quoted strings. Quotes may be double or
// single, a backslash escapes the next char, and a parameter with no value is skipped. Only an
// exact `charset` name counts. In the body, only a real meta tag counts, the first one that
// declares a charset wins, and a content attribute needs http-equiv. A meta saying utf-16 means
// utf-8, and an unclosed quote still yields its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredCharsetTest,
    ::testing::Values(
        DeclaredCase{"HeaderLowerCased", "text/html; charset=GBK", "", "gbk"},
        DeclaredCase{"HeaderQuoted", "text/html;charset=\"UTF-8\"", "", "utf-8"},
        DeclaredCase{"HeaderSpacedAmongOthers", "text/html; q=1; Charset = gb2312 ; x=y", "",
                     "gb2312"},
        DeclaredCase{"HeaderOtherParameterOnly", "text/html; xcharset=gbk", "", ""},
        DeclaredCase{"HeaderQuotedValueHoldsSemicolon",
                     "text/html; foo=\"a;charset=big5\"; charset=gbk", "", "gbk"},
        DeclaredCase{"HeaderQuotedValueHoldsEscapedQuote",
                     "text/html; foo=\"a\\\";charset=big5\"; charset=gbk", "", "gbk"},
        DeclaredCase{"HeaderQuotedCharsetWithEscape", "text/html; charset=\"g\\bk\"", "", "gbk"},
        DeclaredCase{"HeaderSingleQuoted", "text/html; charset='GBK'", "", "gbk"},
        DeclaredCase{"HeaderValuelessParameter", "text/html; foo; charset=gbk", "", "gbk"},
        DeclaredCase{"Utf8Bom", "text/html", "\xEF\xBB\xBF<p>", "utf-8"},
        DeclaredCase{"Utf16LeBom", "", std::string("\xFF\xFE<\0", 4), "utf-16le"},
        DeclaredCase{"Utf16BeBom", "", std::string("\xFE\xFF\0<", 4), "utf-16be"},
        DeclaredCase{"HeaderBeatsBom", "text/html; charset=gbk", "\xEF\xBB\xBFx", "gbk"},
        DeclaredCase{"BomBeatsMeta", "", "\xEF\xBB\xBF<meta charset=gbk>", "utf-8"},
        DeclaredCase{"HeaderBeatsMeta", "text/html; charset=utf-8", "<meta charset=gbk>", "utf-8"},
        DeclaredCase{"MetaCharsetQuoted", "", "<html><head><meta charset=\"GBK\"></head>", "gbk"},
        DeclaredCase{"MetaCharsetBare", "text/html", "<meta charset=utf-8>", "utf-8"},
        DeclaredCase{"MetaHttpEquiv", "",
                     "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=GB2312'/>",
                     "gb2312"},
        DeclaredCase{"MetaContentWithoutHttpEquiv", "",
                     "<meta name=\"description\" content=\"text/html; charset=gbk\">", ""},
        DeclaredCase{"FirstDeclaringMetaWins", "",
                     "<meta name=keywords content=x><meta charset=gbk><meta charset=big5>", "gbk"},
        DeclaredCase{"OtherTagNamedMetaSomething", "", "<metadata charset=gbk>", ""},
        DeclaredCase{"CharsetInTextOnly", "", "<p>charset=gbk</p>", ""},
        DeclaredCase{"MetaUtf16MeansUtf8", "", "<meta charset=utf-16>", "utf-8"},
        DeclaredCase{"MetaNearTheTop", "", std::string(4000, ' ') + "<meta charset=gbk>", "gbk"},
        DeclaredCase{"MetaPastTheTop", "", std::string(4096, ' ') + "<meta charset=gbk>", ""},
        DeclaredCase{"TruncatedMeta", "", "<meta charset", ""},
        DeclaredCase{"UnclosedQuote", "", "<meta charset=\"gbk", "gbk"},
        DeclaredCase{"StrayEquals", "", "<meta = =x charset=gbk>", "gbk"},
        DeclaredCase{"Nothing", "", "", ""}),
    [](const ::testing::TestParamInfo<DeclaredCase>& info) { return info.param.name; });

struct DecodeCase {
  const char* name;
  std::string content_type;
  std::string body;
  std::string expected_utf8;
  // Tests are listed under the case's name, not its bytes.
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodePageTest : public ::testing::TestWithParam<DecodeCase> {};

// The output is UTF-8 limited to characters GBK has, so "a😀中b" comes out as "a?中b".
TEST_P(DecodePageTest, GivesUtf8ThroughGbk) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodePage(c.content_type, c.body), c.expected_utf8);
}

// "中文" in GBK and in UTF-16 (both byte orders).
const std::string kGbkBytes = "\xD6\xD0\xCE\xC4";
// These bytes carry no byte-order mark; each case prepends one, and the mark picks the byte order.
const std::string kUtf16Le("\x2D\x4E\x87\x65", 4);
const std::string kUtf16Be("\x4E\x2D\x65\x87", 4);

// A byte-order mark is dropped from the output. A utf-16 header takes its byte order from the
// mark. A lone surrogate unit becomes one '?' and decoding goes on. In Gb2312InMeta the meta tag
// itself stays in the decoded text, and an empty body gives empty output.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePageTest,
    ::testing::Values(
        DecodeCase{"Utf8Declared", "text/html; charset=utf-8", "<p>中文</p>", "<p>中文</p>"},
        DecodeCase{"GbkDeclared", "text/html; charset=gbk", kGbkBytes, "中文"},
        DecodeCase{"Gb2312InMeta", "", "<meta charset=gb2312>" + kGbkBytes,
                   "<meta charset=gb2312>中文"},
        DecodeCase{"UndeclaredIsUtf8", "text/html", "中文", "中文"},
        DecodeCase{"UnknownCharsetIsUtf8", "text/html; charset=x-no-such-set", "中文", "中文"},
        DecodeCase{"OutsideGbkBecomesQuestionMark", "text/html; charset=utf-8", "a😀中b", "a?中b"},
        DecodeCase{"Utf8BomDropped", "", "\xEF\xBB\xBF中文", "中文"},
        DecodeCase{"Utf8BomDroppedWithHeader", "text/html; charset=UTF-8", "\xEF\xBB\xBFx", "x"},
        DecodeCase{"Utf16LeBom", "", "\xFF\xFE" + kUtf16Le, "中文"},
        DecodeCase{"Utf16BeBom", "", "\xFE\xFF" + kUtf16Be, "中文"},
        DecodeCase{"Utf16HeaderTakesOrderFromBom", "text/html; charset=utf-16",
                   "\xFF\xFE" + kUtf16Le, "中文"},
        // One bad unit is one '?'; the rest of the page reads as it is.
        DecodeCase{"Utf16LeLoneSurrogate", "",
                   std::string("\xFF\xFE\x41\0\x42\0\0\xD8", 8) + std::string("C\0D\0E\0F\0", 8),
                   "AB?CDEF"},
        DecodeCase{"Utf16BeLoneSurrogate", "",
                   std::string("\xFE\xFF\0A\0B\xD8\0", 8) + std::string("\0C\0D\0E\0F", 8),
                   "AB?CDEF"},
        DecodeCase{"Empty", "text/html; charset=gbk", "", ""}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvane
