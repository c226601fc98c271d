/*
 * Runs the command-line tool end to end and checks its exit code, standard output and standard
 * error. Most tests use the CliTest fixture, which talks to a sample site (site_); each test can
 * set that site's misbehaviour and read its request log to see what was sent. Other tests point an
 * address setting at a closed port, or parse a page file that SavedPageTest::SetUp writes. A
 * success writes JSON, CSV, TSV or a table and exits 0, a failed fetch or a refusing answer exits
 * 1 with a message on stderr, and a bad argument exits 2 with the usage line. FitToWidth,
 * DisplayWidth and AddressForMessage are also checked directly.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/edge_text.h"
#include "cli/text_width.h"
#include "cli_test_support.h"
#include "net/fetch.h"
#include "results/product_record.h"
#include "support/corpus.h"
#include "text/codepage.h"

namespace corvane::cli_testing {
namespace {

using nlohmann::json;

// A single character, three bytes of UTF-8, used as the keyword throughout; it appears
// percent-encoded as %E8%A3%99 in the expected request targets.
constexpr const char* kSkirt = "\xe8\xa3\x99";  // 裙

// True only if some target in the sample site's log equals target byte for byte, so parameter
// order and percent-encoding must match exactly.
bool LogHas(const SampleSite& site, const std::string& target) {
  for (const auto& seen : site.RequestLog()) {
    if (seen == target) return true;
  }
  return false;
}

// has_pages says whether the JSON "pages" member must be non-empty for that search.
struct SearchCase {
  std::vector<std::string> args;
  std::string request;  // the target the sample site must have received
  bool has_pages;
};

TEST_F(CliTest, EachSearchWritesItsRecordsAsJsonAndSendsItsRequest) {
  // The product search sends s=(page-1)*44, so page 3 gives s=88, page 2 gives s=44 and no page
  // gives s=0. Listing and keyword searches send the page number itself. Without --sort, taobao
  // sends sale-desc and listing sends t. Only listing and keyword answers carry pages.
  const std::vector<SearchCase> cases = {
      {{"search", "taobao", kSkirt, "--sort", "price-asc", "--page", "3"},
       "/search?q=%E8%A3%99&sort=price-asc&s=88",
       false},
      {{"search", "taobao", kSkirt}, "/search?q=%E8%A3%99&sort=sale-desc&s=0", false},
      // A keyword alone searches the product search.
      {{"search", kSkirt, "--page", "2"}, "/search?q=%E8%A3%99&sort=sale-desc&s=44", false},
      {{"search", "listing", kSkirt, "--sort", "sell", "--page", "2"},
       "/dtk/?r=l&kw=%E8%A3%99&cid=0&s=sell&page=2",
       true},
      {{"search", "listing", kSkirt}, "/dtk/?r=l&kw=%E8%A3%99&cid=0&s=t&page=1", true},
      {{"search", "keyword", kSkirt, "--page=2"}, "/?m=search&a=index&k=%E8%A3%99&p=2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto args = c.args;
    // The format is appended to a copy of the arguments, so the cases stay as written and every
    // run writes JSON for the parse below.
    args.insert(args.end(), {"--format", "json"});
    CliRun run = RunAgainstSite(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(LogHas(*site_, c.request));
    // json::parse throws on anything but one JSON document, so any stray text on stdout fails the
    // test.
    json doc = json::parse(run.out);
    ASSERT_TRUE(doc["records"].is_array());
    ASSERT_GT(doc["records"].size(), 0u);
    EXPECT_EQ(doc["count"], doc["records"].size());
    EXPECT_EQ(!doc["pages"].empty(), c.has_pages);
    for (const auto& record : doc["records"]) {
      // Exactly kFieldCount members, each named by FieldKey, so no field is dropped or added.
      ASSERT_EQ(record.size(), static_cast<std::size_t>(kFieldCount));
      for (int f = 0; f < kFieldCount; ++f) {
        EXPECT_TRUE(record.contains(std::string(FieldKey(static_cast<Field>(f)))));
      }
      EXPECT_NE(record["name"].get<std::string>().find(kSkirt), std::string::npos);
      // rfind(prefix, 0) == 0 is a starts-with test: each image address must begin with the sample
      // site's base URL.
      EXPECT_EQ(record["image_url"].get<std::string>().rfind(site_->BaseUrl(), 0), 0u);
    }
  }
}

TEST_F(CliTest, QuickWritesItsMatchesAsJsonAndItsTableNamesEachProduct) {
  CliRun run = RunAgainstSite({"quick", kSkirt, "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The quick look-up goes to the coupon root with m=q, a=index and the percent-encoded keyword,
  // and sends no sort or page.
  EXPECT_TRUE(LogHas(*site_, "/?m=q&a=index&k=%E8%A3%99"));
  json doc = json::parse(run.out);
  ASSERT_GT(doc["matches"].size(), 0u);
  EXPECT_EQ(doc["count"], doc["matches"].size());
  for (const json& match : doc["matches"]) {
    // Only link, struck_price and price_after_coupon are present; the link must begin with the
    // base URL followed by a slash.
    ASSERT_EQ(match.size(), 3u);
    EXPECT_EQ(match["link"].get<std::string>().rfind(site_->BaseUrl() + "/", 0), 0u);
    EXPECT_FALSE(match["struck_price"].get<std::string>().empty());
    EXPECT_FALSE(match["price_after_coupon"].get<std::string>().empty());
  }
  // The table: each answer's name (the sample site's names hold the keyword), prices and link.
  CliRun table = RunAgainstSite({"quick", kSkirt});
  ASSERT_EQ(table.code, 0) << table.err;
  std::istringstream lines(table.out);
  std::string line;
  // The first line is the header: the name column's title followed by its two-space gap.
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("\xe5\x95\x86\xe5\x93\x81\xe5\x90\x8d\xe7\xa7\xb0  ", 0), 0u)
      << line;  // 商品名称
  std::size_t rows = 0;
  // Every line after the header is counted as a row, so matching the JSON count also shows that no
  // line follows the rows in the quick table.
  for (; std::getline(lines, line); ++rows) {
    // In each row the name, which holds the keyword, comes before the link.
    EXPECT_LT(line.find(kSkirt), line.find(site_->BaseUrl())) << line;
  }
  EXPECT_EQ(rows, doc["matches"].size());
}

TEST_F(CliTest, AnAnswerWithoutRecordsIsASearchThatRan) {
  // The sample site offers five pages; the hundredth is a good answer without products.
  CliRun run = RunAgainstSite({"search", "taobao", kSkirt, "--page", "100", "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Both sides are parsed as json, whose objects ignore member order, so only the values must
  // agree: empty records and pages, and a count of 0.
  EXPECT_EQ(json::parse(run.out), json::parse(R"({"records":[],"pages":[],"count":0})"));

  run = RunAgainstSite({"search", "listing", kSkirt, "--page", "100"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The header row, then the count line of the search windows: 共搜索到：0 条记录
  EXPECT_NE(run.out.find("\xe5\x85\xb1\xe6\x90\x9c\xe7\xb4\xa2\xe5\x88\xb0\xef\xbc\x9a"
                         "0 \xe6\x9d\xa1\xe8\xae\xb0\xe5\xbd\x95 \n"),
            std::string::npos);
}

// A 404 or 500 answer without records is an error for each of the four commands: exit code 1,
// empty stdout, and stderr naming the status and a URL that starts with the base URL and a slash.
TEST_F(CliTest, AnErrorAnswerWithoutRecordsExitsWithOneAndSaysTheStatus) {
  const std::vector<std::vector<std::string>> commands = {
      {"search", "taobao", kSkirt},
      {"search", "listing", kSkirt, "--format", "json"},
      {"search", "keyword", kSkirt},
      {"quick", kSkirt},
  };
  for (const auto& [misbehaviour, status] :
       {std::pair{Misbehaviour::kNotFound, 404}, std::pair{Misbehaviour::kServerError, 500}}) {
    // The misbehaviour set here holds for every command in the inner loop until the next pair
    // replaces it.
    site_->SetMisbehaviour(misbehaviour);
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0] + " " + args[1] + " " + std::to_string(status));
      CliRun run = RunAgainstSite(args);
      EXPECT_EQ(run.code, 1);
      EXPECT_TRUE(run.out.empty()) << run.out;
      EXPECT_NE(run.err.find("the site answered " + std::to_string(status) + " for " +
                             site_->BaseUrl() + "/"),
                std::string::npos)
          << run.err;
    }
  }
}

// A login or a check the site asks for is no search that found nothing: the command fails and
// says what the site asked for; the cookie setting is named where it is sent (the product search).
TEST_F(CliTest, ALoginOrACheckInPlaceOfResultsExitsWithOneAndSaysWhatToDo) {
  const std::vector<std::vector<std::string>> commands = {
      {"search", "taobao", kSkirt},
      {"search", "listing", kSkirt, "--format", "json"},
      {"search", "keyword", kSkirt},
      {"quick", kSkirt},
  };
  for (const auto& [misbehaviour, said] :
       {std::pair{Misbehaviour::kAsksLogin, "the site asks for a login (it led to "},
        std::pair{Misbehaviour::kAsksCheck, "the site asks for a check in the browser"}}) {
    site_->SetMisbehaviour(misbehaviour);
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0] + " " + args[1] + " " + said);
      // The coupon site under another name than the product search's: no cookie goes there.
      const CliRun run = RunWithSettings([&] {
        std::vector<std::string> all = {"--taobao-base", site_->BaseUrl(), "--coupon-root",
                                        "http://localhost:" + std::to_string(site_->port())};
        all.insert(all.end(), args.begin(), args.end());
        return all;
      }());
      EXPECT_EQ(run.code, 1);
      EXPECT_TRUE(run.out.empty()) << run.out;
      EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
      // args[1] is the source for search and the keyword for quick, so the cookie hint is expected
      // only for the taobao product search.
      EXPECT_EQ(run.err.find("config set fetch/cookie") != std::string::npos, args[1] == "taobao")
          << run.err;
    }
  }
}

TEST_F(CliTest, AFailedFetchExitsWithOneAndSaysWhy) {
  // ClosedPortAddress gives an address where nothing listens. The message must carry the text that
  // DescribeFetchError gives for a refused connection.
  const std::string closed = ClosedPortAddress();
  const std::string why(DescribeFetchError(FetchError::kRefused));
  // Each command points only the setting its source reads at the closed port: --taobao-base for
  // taobao, and --coupon-root for listing, keyword and quick.
  const std::vector<std::vector<std::string>> commands = {
      {"--taobao-base", closed, "search", "taobao", kSkirt},
      {"--coupon-root", closed, "search", "listing", kSkirt, "--format", "json"},
      {"--coupon-root", closed, "search", "keyword", kSkirt},
      {"--coupon-root", closed, "quick", kSkirt},
  };
  for (const auto& args : commands) {
    // args[2] is the command word, since each list starts with an option and its value.
    SCOPED_TRACE(args[2]);
    CliRun run = RunWithSettings(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("cannot fetch " + closed + "/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
  }
}

// A redirect away from the web is named as such (not as a bad address in the settings), and a
// huge request address is shown cut short, with its length.
TEST_F(CliTest, FailuresSayWhatHappenedInALine) {
  struct Case {
    const char* what;
    Misbehaviour misbehaviour;
    std::vector<std::string> args;
    std::string says;
  };
  // A 10,000-character keyword makes a request address long enough to be reported as too long.
  const std::string huge(10'000, 'x');
  const std::vector<Case> cases = {
      {"redirect to file:",
       Misbehaviour::kRedirectToFile,
       {"search", "taobao", kSkirt},
       std::string(DescribeFetchError(FetchError::kRedirectRefused))},
      {"huge keyword",
       Misbehaviour::kNone,
       {"search", "keyword", huge},
       "characters): request address too long"},
      {"huge keyword",
       Misbehaviour::kNone,
       {"quick", huge},
       "characters): request address too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // kNone stops the huge-keyword cases from inheriting the redirect set by the first case.
    site_->SetMisbehaviour(c.misbehaviour);
    CliRun run = RunAgainstSite(c.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // No case may be reported as a bad address; for the redirect to file: this keeps the message
    // about the redirect, not the settings.
    EXPECT_EQ(run.err.find(DescribeFetchError(FetchError::kBadAddress)), std::string::npos);
    // One line, of a length a terminal shows whole.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The limit is under 300 bytes even with the 10,000-character keyword, so the address in the
    // message must be cut short.
    EXPECT_LT(run.err.size(), 300u) << run.err;
  }
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndShowTheUsageLine) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Zero, a number with trailing letters, and an eleven-digit number all get the same --page
  // message. Characters outside GBK and invalid UTF-8 are rejected before anything is sent.
  const std::vector<Case> cases = {
      // The words of the sources and their sorts, in full: the source table writes them.
      {{"search", "taobao", kSkirt, "--sort", "sell"},
       "--sort for taobao must be default, renqi-desc, sale-desc, credit-desc, price-asc or "
       "price-desc\n"},
      {{"search", "listing", kSkirt, "--sort", "sale-desc"},
       "--sort for listing must be sell, price or t\n"},
      {{"search", "keyword", kSkirt, "--sort", "t"}, "the keyword search takes no --sort\n"},
      {{"search", "taobao", kSkirt, "--page", "0"}, "--page must be a whole number"},
      {{"search", "taobao", kSkirt, "--page", "2x"}, "--page must be a whole number"},
      {{"search", "taobao", kSkirt, "--page", "99999999999"}, "--page must be a whole number"},
      {{"search", "taobao", kSkirt, "--format", "xml"}, "--format must be"},
      {{"search", "ebay", kSkirt}, "the source must be taobao, listing or keyword, not \"ebay\"\n"},
      {{"search", "taobao", ""}, "KEYWORD must not be empty"},
      // Characters GBK lacks (an emoji, a tag character) would go out as '?'.
      {{"search", "taobao", std::string(kSkirt) + "\xf0\x9f\x98\x80"}, "KEYWORD must be UTF-8"},
      {{"search", "listing", "x\xf3\xa0\x80\x9e"}, "KEYWORD must be UTF-8"},
      {{"quick", "\xed\x95\x9c"}, "KEYWORD must be UTF-8"},
      {{"search", "taobao"}, "too few arguments"},
      {{"search", "taobao", kSkirt, "--page"}, "--page needs a value"},
      {{"search", "taobao", kSkirt, "--bytes"}, "--bytes does not apply to search"},
      {{"search", "taobao", kSkirt, "--page", "1", "--page", "2"}, "more than once"},
      {{"search", "taobao", kSkirt, "--verbose"}, "unknown option --verbose"},
      {{"--taobao-base", "ftp://x", "search", "taobao", kSkirt}, "--taobao-base must be"},
      {{"--coupon-root", "http://host/dtk", "quick", kSkirt}, "--coupon-root must be"},
      {{"parse", "ebay", "page.html"},
       "the source must be taobao, listing, keyword or quick, not \"ebay\"\n"},
      {{"frobnicate"}, "unknown command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    CliRun run = RunWithSettings(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: corvane-cli"), std::string::npos) << run.err;
  }
  // After all the cases the sample site has seen no request, so none of these errors led to a
  // fetch there.
  EXPECT_TRUE(site_->RequestLog().empty());
}

// A saved product search page with a name holding a comma and quotes, one holding a tab, and a
// name too long for a table column.
class SavedPageTest : public CliTest {
 protected:
  // CliTest::SetUp runs first; then page.html is written into folder_, holding only the
  // g_page_config assignment with three auctions.
  void SetUp() override {
    CliTest::SetUp();
    auto item = [](const std::string& name, const std::string& price) {
      return "{\"raw_title\":\"" + name +
             "\",\"pic_url\":\"//img.example/a.jpg\",\"detail_url\":\"//item.example/i?id\\u003d7"
             "\",\"view_price\":\"" +
             price +
             "\",\"view_fee\":\"0.00\",\"item_loc\":\"\xe4\xb8\x8a\xe6\xb5\xb7\","
             "\"view_sales\":\"5\xe4\xba\xba\xe4\xbb\x98\xe6\xac\xbe\"}";
    };
    std::string long_name;
    for (int i = 0; i < 25; ++i) long_name += "\xe8\xa3\x99";  // 50 columns
    page_ = folder_ + "/page.html";
    // The items keep this order, quoted name first, tab name second and long name third, and the
    // row indexes in the tests below rely on it.
    WriteFile(page_, "g_page_config = {\"auctions\":[" + item("say \\\"hi\\\", ok", "12.50") + "," +
                         item("tab\\there", "7.00") + "," + item(long_name, "99.00") + "]};");
  }
  std::string page_;
};

// Splits text at every occurrence of end; a trailing end adds no empty last line. For example,
// "a\nb\n" gives {"a", "b"}, "a\n\nb" keeps its empty middle line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// Expects four CRLF lines, the header and then three rows. The header is HeaderTexts joined by
// commas. The name with a comma and quotes is quoted, with its quotes doubled. The tab name stays
// unquoted, because a tab alone does not need quotes in CSV.
TEST_F(SavedPageTest, CsvQuotesFieldsWithCommasAndQuotes) {
  CliRun run = RunWithSettings({"parse", "taobao", page_, "--format", "csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_TRUE(run.out.ends_with("\r\n"));
  auto lines = Lines(run.out, "\r\n");
  ASSERT_EQ(lines.size(), 4u);
  std::string header;
  for (const auto& text : HeaderTexts()) header += (header.empty() ? "" : ",") + text;
  EXPECT_EQ(lines[0], header);
  EXPECT_NE(lines[1].find(",\"say \"\"hi\"\", ok\",12.50,"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(",tab\there,"), std::string::npos) << lines[2];
}

// Nine fields means eight tabs on every line, the header included. The tab inside a name is
// written as a backslash and t, while commas and quotes go out raw.
TEST_F(SavedPageTest, TsvKeepsNineFieldsPerLine) {
  CliRun run = RunWithSettings({"parse", "taobao", page_, "--format", "tsv"});
  ASSERT_EQ(run.code, 0) << run.err;
  auto lines = Lines(run.out, "\n");
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 8) << line;
  EXPECT_NE(lines[1].find("\tsay \"hi\", ok\t"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\ttab\\there\t"), std::string::npos) << lines[2];
}

// A page that reads back exactly through GBK and one with a character GBK lacks or a byte that
// is not UTF-8 (read through GBK, that becomes '?', with a note) give the same rows otherwise.
TEST_F(SavedPageTest, PageWithCharactersGbkLacksGetsANote) {
  struct Case {
    std::string in_name;
    std::string shown;
  };
  const Case cases[] = {
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},  // 中
      {"\xf0\x9f\x98\x80", "?"},         // an emoji
      {"\xff", "?"},
  };
  const std::string page = ReadFile(page_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string changed = page;
    // Only the first item's name changes, with the case's text placed right after "say ", so the
    // other rows must come out as before.
    changed.replace(changed.find("say "), 4, "say " + c.in_name);
    WriteFile(page_, changed);
    CliRun run = RunWithSettings({"parse", "taobao", page_, "--format", "tsv"});
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = Lines(run.out, "\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("\tsay " + c.shown + "\"hi\", ok\t"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("\t99.00\t"), std::string::npos) << lines[3];
    // A note appears on stderr exactly when a '?' was shown.
    EXPECT_EQ(run.err.find("note:") != std::string::npos, c.shown == "?") << run.err;
  }
}

// A page with more products than are kept gives the first of them and one line that says so.
TEST_F(SavedPageTest, ACrowdedPageGivesTheFirstProductsAndANote) {
  const std::string page = ReadFile(page_);
  // open is just past the first '[' and the items end at the last ']', so items holds the three
  // objects without the brackets.
  const std::size_t open = page.find('[') + 1;
  const std::string items = page.substr(open, page.rfind(']') - open);  // three items
  struct Case {
    int copies;  // of the three items
    std::size_t rows;
    bool note;
  };
  // Each copy adds three products. 66 copies give 198, under the limit, with no note. 67 copies
  // give 201 and 400 give 1200; both are cut to the first 200, with the note.
  const Case cases[] = {{66, 198, false}, {67, 200, true}, {400, 200, true}};
  for (const Case& c : cases) {
    std::string crowded = page.substr(0, open);
    for (int i = 0; i < c.copies; ++i) crowded += (i == 0 ? "" : ",") + items;
    // The tail from the last ']' keeps the close of the array and of the assignment.
    WriteFile(page_, crowded + page.substr(page.rfind(']')));
    CliRun run = RunWithSettings({"parse", "taobao", page_, "--format", "tsv"});
    ASSERT_EQ(run.code, 0) << run.err;
    // One line more than the rows, for the header; TSV writes no count line.
    EXPECT_EQ(Lines(run.out, "\n").size(), c.rows + 1) << c.copies;
    const std::string note =
        "corvane-cli: note: the page held more than 200 products; the first 200 are shown\n";
    // stderr must hold exactly the note, or nothing at all.
    EXPECT_EQ(run.err, c.note ? note : "") << c.copies;
  }
}

TEST_F(SavedPageTest, TableAlignsWideCharactersAndCutsLongFields) {
  CliRun run = RunWithSettings({"parse", "taobao", page_});
  ASSERT_EQ(run.code, 0) << run.err;
  auto lines = Lines(run.out, "\n");
  ASSERT_EQ(lines.size(), 5u);  // header, three rows, count line
  const std::string price_header = HeaderTexts()[2];
  const std::vector<std::pair<int, std::string>> price_starts = {
      {0, price_header}, {1, "12.50"}, {2, "7.00"}, {3, "99.00"}};
  // column takes the display width before the header's price text. Every row must then put its
  // price at that same width, whatever mix of wide and narrow characters comes before it.
  int column = -1;
  for (const auto& [row, price] : price_starts) {
    std::size_t at = lines[row].find(price);
    ASSERT_NE(at, std::string::npos) << lines[row];
    int width = DisplayWidth(lines[row].substr(0, at));
    if (column < 0) column = width;
    EXPECT_EQ(width, column) << lines[row];
  }
  EXPECT_NE(lines[3].find("\xe2\x80\xa6"), std::string::npos);    // the long name is cut
  EXPECT_EQ(lines[2].find('\t'), std::string::npos);              // a tab cannot break a row
  EXPECT_TRUE(lines[4].starts_with("\xe5\x85\xb1\xe6\x90\x9c"));  // 共搜索到：3 条记录
}

// Wide characters take two columns and the ellipsis takes one. Text is cut with an ellipsis to
// fit, then padded with spaces to exactly width. At width 4, one wide character (2) plus the
// ellipsis (1) leave one column, which a space fills because the next character needs two. Tabs
// and newlines become spaces.
TEST(TextWidthTest, FitsTextToColumnsCountingWideCharactersAsTwo) {
  const std::string skirt3 = "\xe8\xbf\x9e\xe8\xa1\xa3\xe8\xa3\x99";  // 连衣裙
  const std::string ellipsis = "\xe2\x80\xa6";
  struct Case {
    std::string text;
    int width;
    std::string fitted;
  };
  const std::vector<Case> cases = {
      {skirt3, 6, skirt3},
      {skirt3, 8, skirt3 + "  "},
      {skirt3, 5, "\xe8\xbf\x9e\xe8\xa1\xa3" + ellipsis},
      {skirt3, 4, "\xe8\xbf\x9e" + ellipsis + " "},
      {"abcdef", 4, "abc" + ellipsis},
      {"a\tb\nc", 5, "a b c"},
      {"", 2, "  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitToWidth(c.text, c.width), c.fitted) << c.text << " in " << c.width;
    // In every case the fitted text fills exactly the requested width.
    EXPECT_EQ(DisplayWidth(FitToWidth(c.text, c.width)), c.width);
  }
  // Three wide characters and two narrow ones: 3 times 2 plus 2 gives 8.
  EXPECT_EQ(DisplayWidth(skirt3 + "ab"), 8);
}

// Up to 80 characters are kept whole; a longer address keeps its first 80, then an ellipsis and
// its full length in characters. Characters are counted, not bytes: 80 three-byte characters (240
// bytes) pass whole, and 80 a's plus 9,920 c's show as the 80 a's with (10000 characters).
TEST(AddressForMessageTest, LongAddressesAreCutAtACharacterWithTheirLength) {
  const std::string a80(80, 'a');
  const std::string skirt = "\xe8\xa3\x99";  // 裙, three bytes, one character
  std::string skirts80;
  for (int i = 0; i < 80; ++i) skirts80 += skirt;
  const struct {
    std::string address;
    std::string shown;
  } cases[] = {
      {"", ""},
      {a80, a80},
      {a80 + "b", a80 + "\xe2\x80\xa6 (81 characters)"},
      {skirts80, skirts80},
      {skirts80 + skirt, skirts80 + "\xe2\x80\xa6 (81 characters)"},
      {a80 + std::string(9'920, 'c'), a80 + "\xe2\x80\xa6 (10000 characters)"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressForMessage(c.address), c.shown) << c.address.size();
}

}  // namespace
}  // namespace corvane::cli_testing

namespace corvane::cli_testing {
namespace {

// Each saved page must give exactly its number of records, each with a non-empty name and an
// original_url beginning with http; the third file gives none.
TEST(ParseCommandTest, SavedProductSearchPagesGiveOneRecordPerAdjacentItem) {
  CORVANE_REQUIRE_CORPUS("taobao");
  const std::string corpus = std::string(CORVANE_CORPUS_DIR) + "/taobao/";
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"05-mehaei-2018-07-nanzhuang-page-html.txt", 36},
      {"08-tangandli-2018-08-list-page-html.txt", 60},
      {"01-taocraw-2014-12-qichezhengpin-mods-json.txt", 0},  // older member order
  };
  for (const auto& [file, count] : cases) {
    SCOPED_TRACE(file);
    CliRun run = RunTool({"parse", "taobao", corpus + file, "--format", "json"});
    ASSERT_EQ(run.code, 0) << run.err;
    auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["count"], count);
    for (const auto& record : doc["records"]) {
      EXPECT_FALSE(record["name"].get<std::string>().empty());
      EXPECT_TRUE(record["original_url"].get<std::string>().starts_with("http"));
    }
  }
}

}  // namespace
}  // namespace corvane::cli_testing
