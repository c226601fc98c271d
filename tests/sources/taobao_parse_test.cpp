#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sources/taobao_search.h"
#include "support/corpus.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

// One item as a product search page writes it; `extra` goes between item_loc and view_sales.
std::string Item(const std::string& title, const std::string& detail,
                 const std::string& extra = "") {
  return R"({"raw_title":")" + title + R"(","pic_url":"//img.test/p.jpg","detail_url":")" + detail +
         R"(","view_price":"19.90","view_fee":"0.00","item_loc":"上海")" + extra +
         R"(,"view_sales":"52人付款","comment_count":"8"})";
}

TEST(TaobaoParseTest, FillsSixFieldsAndLeavesCouponFieldsEmpty) {
  const auto records =
      ParseTaobaoPageResult(testing::Fetched(Item("小米 手环", "//item.test/item.htm?id=1")))
          .records;
  ASSERT_EQ(records.size(), 1u);
  const ProductRecord& r = records[0];
  EXPECT_EQ(r[Field::kName], Text("小米 手环"));
  EXPECT_EQ(r[Field::kImageUrl], "https://img.test/p.jpg");
  EXPECT_EQ(r[Field::kOriginalUrl], "https://item.test/item.htm?id=1");
  EXPECT_EQ(r[Field::kOriginalPrice], "19.90");
  EXPECT_EQ(r[Field::kRegion], Text("上海"));
  EXPECT_EQ(r[Field::kPaymentCount], Text("52人付款"));
  EXPECT_EQ(r[Field::kCoupon], "");
  EXPECT_EQ(r[Field::kPriceAfterCoupon], "");
  EXPECT_EQ(r[Field::kCouponUrl], "");
}

TEST(TaobaoParseTest, CapturesAreDecodedButPercentSignsStay) {
  struct Case {
    const char* title;
    const char* detail;
    const char* want_title;
    const char* want_detail;
  };
  const Case cases[] = {
      {R"(\u003cspan class\u003dH\u003e茶\u003c/span\u003e)",
       R"(//item.test/item.htm?id\u003d5\u0026ns\u003d1)", "<span class=H>茶</span>",
       "https://item.test/item.htm?id=5&ns=1"},
      {R"(5\" 屏 100%纯棉)", R"(http:\/\/item.test\/a?e\u003dab%2Bc%3D%3D)", R"(5" 屏 100%纯棉)",
       "http://item.test/a?e=ab%2Bc%3D%3D"},
      {R"(%u4E2D%41)", "https://item.test/rel?x=%25", "%u4E2D%41", "https://item.test/rel?x=%25"},
      // An address that is no web address is left out of the record.
      {"a", "javascript:alert(1)", "a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want_title);
    const auto records = ParseTaobaoPageResult(testing::Fetched(Item(c.title, c.detail))).records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][Field::kName], Text(c.want_title));
    EXPECT_EQ(records[0][Field::kOriginalUrl], c.want_detail);
  }
}

TEST(TaobaoParseTest, MatchesInPageOrderAndSkipsOtherMemberOrders) {
  // The reordered item stands on a line of its own, so no lazy group can run on past it.
  const std::string page = "g_page_config = {\"auctions\":[" + Item("一", "//a.test/1") + ",\n" +
                           R"({"pic_url":"//x","raw_title":"乱序","detail_url":"//y"},)" + "\n" +
                           Item("二", "//a.test/2") + Item("三", "//a.test/3") + "]};";
  const auto records = ParseTaobaoPageResult(testing::Fetched(page)).records;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0][Field::kName], Text("一"));
  EXPECT_EQ(records[1][Field::kName], Text("二"));
  EXPECT_EQ(records[2][Field::kName], Text("三"));
  EXPECT_TRUE(ParseTaobaoPageResult("").records.empty());
  EXPECT_TRUE(ParseTaobaoPageResult("<html>no items</html>").records.empty());
}

TEST(TaobaoParseTest, ItemWithMembersApartYieldsNoRecordAndSparesItsNeighbours) {
  // On one line a lazy group of a broken item would run on to the next item's members; the broken
  // item must give no record of its own, and every well-formed item must still give its own.
  const std::string lacking_sales =
      R"({"raw_title":"缺销量","pic_url":"//p","detail_url":"//d","view_price":"1",)"
      R"("view_fee":"0","item_loc":"上海","comment_count":"1"},)";
  const struct {
    std::string page;
    std::vector<std::string> names;
  } cases[] = {
      {Item("零食", "//a.test/1", R"(,"reserve_price":"40.00")"), {}},
      {Item("一", "//a.test/1", R"(,"reserve_price":"40.00")") + "," + Item("二", "//a.test/2"),
       {"二"}},
      {Item("一", "//a.test/1") + "," + lacking_sales + Item("二", "//a.test/2") + "," +
           lacking_sales + lacking_sales + Item("三", "//a.test/3"),
       {"一", "二", "三"}},
      {lacking_sales +
           R"({"raw_title":"转义\"引号\\","pic_url":"//p","detail_url":"//d",)"
           R"("view_price":"2","view_fee":"0","item_loc":"北京","view_sales":"9人付款"})",
       {"转义\"引号\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const auto records = ParseTaobaoPageResult(testing::Fetched(c.page)).records;
    ASSERT_EQ(records.size(), c.names.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i][Field::kName], Text(c.names[i]));
      EXPECT_EQ(records[i][Field::kRegion].find('"'), Text::npos);
    }
  }
}

TEST(TaobaoParseTest, TrailByteThatLooksLikeABackslashDoesNotHideAQuote) {
  // 乗 is 81 5C in GBK: its second byte is a backslash, yet the quote after it closes the value.
  const auto records = ParseTaobaoPageResult(testing::Fetched(Item("乗", "//a.test/1"))).records;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][Field::kName], Text("乗"));
}

TEST(TaobaoParseTest, CapturesAreDecodedAsJsonStringsAndNothingElseChanges) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(C:\\users\\u0041 {$} it’s 100%)", R"(C:\users\u0041 {$} it’s 100%)"},
      {R"(\u4e2D\u6587\/\"\\)", R"(中文/"\)"},
      {R"(a\tb\nc\rd\be\ff)", "a\tb\nc\rd\be\ff"},
      {R"(\ud83d\ude00!)", "?!"},   // one character GBK lacks, as a surrogate pair
      {R"(\ud800x\udc00)", "?x?"},  // lone surrogates
      {R"(乗\u0041)", "乗A"},       // 81 5C: the second byte of 乗 starts no escape
      {R"(\x41 \u12 \q %u4E2D)", R"(\x41 \u12 \q %u4E2D)"},  // no JSON escapes: kept
  };
  for (const auto& [title, name] : cases) {
    SCOPED_TRACE(title);
    const auto records = ParseTaobaoPageResult(testing::Fetched(Item(title, "//a.test/1"))).records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][Field::kName], Text(name));
  }
}

TEST(TaobaoParseTest, UndecodableCaptureIsKeptRaw) {
  // "\x" without two hex digits cannot be decoded; the title stays as the page wrote it.
  const auto records =
      ParseTaobaoPageResult(testing::Fetched(Item("尾巴\\xZZ", "//a.test/1"))).records;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][Field::kName], Text("尾巴\\xZZ"));
}

TEST(TaobaoParseTest, HostilePagesEndWithoutRecords) {
  // Many items lacking the last member: a backtracking search would take ages here.
  std::string lacking;
  for (int i = 0; i < 2000; ++i) {
    lacking += R"({"raw_title":"t","pic_url":"//p","detail_url":"//d","view_price":"1",)"
               R"("view_fee":"0","item_loc":"x","comment_count":"1"},)";
  }
  const std::string cases[] = {
      lacking,
      std::string("\"raw_title\":\"\x81", 14),  // cut in the middle of a GBK character
      std::string("\0\0\"raw_title\":\"\0\"", 17),
  };
  for (const std::string& page : cases) EXPECT_TRUE(ParseTaobaoPageResult(page).records.empty());
}

// Real saved pages. The expected counts are the items whose seven members stand next to each other
// on one line; items whose members are reordered, pretty-printed, missing or split by another
// member give no record.
class TaobaoCorpusTest : public ::testing::Test {
 protected:
  static Text Page(const std::string& name) {
    const std::string path = std::string(CORVANE_CORPUS_DIR) + "/taobao/" + name;
    return testing::Fetched(testing::ReadFile(path).value_or(""));
  }
  void SetUp() override { CORVANE_REQUIRE_CORPUS("taobao"); }
};

TEST_F(TaobaoCorpusTest, RecordCountsPerFile) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"01-taocraw-2014-12-qichezhengpin-mods-json.txt", 0},
      {"02-snackspider-2016-11-lingshi-readme-item.txt", 0},
      {"03-exia-2017-nodejs-api-response.txt", 2},
      {"04-hillerlin-2017-05-nvbao-pretty-json.txt", 0},
      {"05-mehaei-2018-07-nanzhuang-page-html.txt", 36},
      {"06-p3ws-2018-07-ipad-rendered-page-html.txt", 32},
      {"07-goxp49-2018-07-zhimahu-pretty-g_page_config.txt", 0},
      {"08-tangandli-2018-08-list-page-html.txt", 60},
      {"09-weipy-2021-04-cha-page49-html.txt", 44},
      {"10-alcatraz-2023-diannao-readme-item.txt", 1},
  };
  for (const auto& [name, count] : cases) {
    const Text page = Page(name);
    ASSERT_FALSE(page.empty()) << name;
    EXPECT_EQ(ParseTaobaoPageResult(page).records.size(), count) << name;
  }
}

TEST_F(TaobaoCorpusTest, ItemWithReservePriceBetweenGivesNoRecord) {
  EXPECT_TRUE(ParseTaobaoPageResult(Page("02-snackspider-2016-11-lingshi-readme-item.txt"))
                  .records.empty());
}

TEST_F(TaobaoCorpusTest, OrganicItemFieldsAreDecodedAndCompleted) {
  const auto records = ParseTaobaoPageResult(Page("09-weipy-2021-04-cha-page49-html.txt")).records;
  ASSERT_EQ(records.size(), 44u);
  const ProductRecord& r = records[3];
  EXPECT_EQ(r[Field::kName], Text("7片/整提2499g云南普洱茶布朗山古树熟茶饼老班章宫廷普洱七子饼"));
  EXPECT_EQ(r[Field::kImageUrl],
            "https://g-search3.alicdn.com/img/bao/uploaded/i4/i4/2258936981/"
            "O1CN01aM4epc21RLb8n4qxt_!!0-item_pic.jpg");
  EXPECT_EQ(r[Field::kOriginalUrl],
            "https://detail.tmall.com/item.htm?id=616672467871&ns=1&abbucket=5");
  EXPECT_EQ(r[Field::kOriginalPrice], "199.00");
  EXPECT_EQ(r[Field::kRegion], Text("云南 昆明"));
  EXPECT_EQ(r[Field::kPaymentCount], Text("499人付款"));
}

TEST_F(TaobaoCorpusTest, PromotedAddressKeepsItsPercentEscapes) {
  const auto records =
      ParseTaobaoPageResult(Page("10-alcatraz-2023-diannao-readme-item.txt")).records;
  ASSERT_EQ(records.size(), 1u);
  const Text& url = records[0][Field::kOriginalUrl];
  EXPECT_TRUE(
      url.starts_with("https://click.simba.taobao.com/cc_im?p=%B5%E7%C4%D4&s=258036029"
                      "&k=941&e=7MhVImNq06g4FU297ykXkL0lr8Y%2BWJnH2BSzT98RTK"))
      << url;
  EXPECT_TRUE(url.ends_with("5lkIg%3D")) << url;
  EXPECT_EQ(url.find("\\u"), Text::npos);
  EXPECT_EQ(records[0][Field::kPaymentCount], Text("300+人付款"));
  EXPECT_EQ(records[0][Field::kName], Text("三星Samsung Galaxy Tab S8/S8+/S8 Ultra"));
}

TEST_F(TaobaoCorpusTest, ItemsWithoutSalesMemberSpareTheItemsAfterThem) {
  // Four items of this page have no view_sales; the items right after them keep their records.
  const auto records =
      ParseTaobaoPageResult(Page("06-p3ws-2018-07-ipad-rendered-page-html.txt")).records;
  ASSERT_EQ(records.size(), 32u);
  const char* const followers[] = {
      "赠电动牙刷【2年保修】Apple/苹果 iPad 2018款 9.7英寸平板电脑",
      "3期免息/送壳膜支架/现货速发Apple/苹果 iPad 2018款 9.7英寸wifi新款平板电脑能良官方旗舰店 "
      "正品国行",
      "[12期分期]Apple/苹果 iPad mini 4 7.9英寸 平板电脑 128GWifi版",
      "赠电动牙刷【2年保修】Apple/苹果 iPad Pro 10.5英寸平板电脑",
  };
  for (const char* name : followers) {
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [&](const ProductRecord& r) { return r[Field::kName] == Text(name); }),
              1)
        << name;
  }
  for (const ProductRecord& r : records) {
    EXPECT_EQ(r[Field::kRegion].find('"'), Text::npos) << r[Field::kRegion];
  }
}

}  // namespace
}  // namespace corvane
