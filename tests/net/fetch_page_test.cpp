// Fetched pages from a loopback server, read as the sources read them (DecodePage): the declared
// charset decides how the body is read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "net/fetch.h"
#include "net/page_charset.h"
#include "support/loopback_server.h"
#include "text/codepage.h"

namespace corvane {
namespace {

using testing::LoopbackServer;
using testing::ServeFixed;

// The same bytes are served once under a header charset and once under a meta charset, so both
// ways of declaring GBK decode to the same text.
const std::string kGbkWords = "\xC9\xCC\xC6\xB7 \xD6\xD0\xCE\xC4";  // "商品 中文" in GBK

struct PageCase {
  const char* name;
  const char* path;
  const char* expected_utf8;
  // Tests are listed under the case's name, not its bytes.
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class FetchedPageTest : public ::testing::TestWithParam<PageCase> {
 protected:
  // Each path sends a fixed body. /gbk declares its charset in the header, /gb2312-meta only in a
  // meta tag, /bom only through a UTF-8 byte order mark, and /undeclared not at all.
  LoopbackServer server_{[](httplib::Server& s) {
    ServeFixed(s, "/utf8", "text/html; charset=utf-8", "<p>商品 中文</p>");
    ServeFixed(s, "/gbk", "text/html; charset=GBK", "<p>" + kGbkWords + "</p>");
    ServeFixed(s, "/gb2312-meta", "text/html",
               "<html><head><meta http-equiv=\"Content-Type\" "
               "content=\"text/html; charset=gb2312\"></head>" +
                   kGbkWords);
    ServeFixed(s, "/bom", "text/plain", "\xEF\xBB\xBF商品");
    ServeFixed(s, "/undeclared", "text/html", "<p>商品 中文</p>");
    ServeFixed(s, "/emoji", "text/plain; charset=utf-8", "买😀卖 ok");
  }};
};

TEST_P(FetchedPageTest, DecodesByTheDeclaredCharset) {
  const PageCase& c = GetParam();
  // The raw body is fetched undecoded with default options; only DecodePage turns it into UTF-8.
  const FetchResult fetched = FetchRaw(server_.Url(c.path));
  EXPECT_EQ(fetched.error, FetchError::kNone);
  EXPECT_EQ(DecodePage(fetched.content_type, fetched.body), c.expected_utf8);
}

// The meta case expects the markup unchanged, with the GBK bytes after it read as GBK. The BOM
// case expects the mark stripped. The emoji case expects the emoji replaced by "?" even though the
// page declares UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Pages, FetchedPageTest,
    ::testing::Values(PageCase{"Utf8Header", "/utf8", "<p>商品 中文</p>"},
                      PageCase{"GbkHeader", "/gbk", "<p>商品 中文</p>"},
                      PageCase{"Gb2312Meta", "/gb2312-meta",
                               "<html><head><meta http-equiv=\"Content-Type\" "
                               "content=\"text/html; charset=gb2312\"></head>商品 中文"},
                      PageCase{"ByteOrderMark", "/bom", "商品"},
                      PageCase{"UndeclaredIsUtf8", "/undeclared", "<p>商品 中文</p>"},
                      PageCase{"OutsideGbkBecomesQuestionMark", "/emoji", "买?卖 ok"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvane
