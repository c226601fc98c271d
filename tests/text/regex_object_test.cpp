/*
 * Exercises RegexObject, which runs a pattern over a subject under ignore-case, multi-line and
 * global switches. It keeps each match with its UTF-16 position and groups, and rewrites other
 * text through $-references. Table cases go through Search and Describe, which flatten one run
 * into a single comparable string. Other tests cover invalid patterns, out-of-range queries,
 * copies and moves, linear time when lazy groups fail, one compiled engine shared by threads,
 * nesting limits on small stacks, agreement of the two group engines, and the literal prefix
 * TranslatePattern finds. Each RunPattern call replaces what the object held before.
 */
#include "text/regex_object.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/corpus.h"
#include "text/codepage.h"
#include "text/regex_engine.h"
#include "text/regex_translate.h"

namespace corvane {
namespace {

// Every match as "position:[text]" followed by "(group1|group2|...)" when the pattern has groups,
// joined by spaces.
std::string Describe(const RegexObject& re) {
  std::string out;
  for (int m = 0; m < re.MatchCount(); ++m) {
    if (m > 0) out += ' ';
    out += std::to_string(re.MatchPosition(m)) + ":[" + re.MatchText(m) + "]";
    // Groups are printed only when the match has some, so a group-less match reads as position and
    // text alone, e.g. 4:[abc].
    if (re.SubmatchCount(m) == 0) continue;
    out += '(';
    // Group numbers start at 1; SubmatchText with group 0 gives empty text, as the range test
    // shows.
    for (int g = 1; g <= re.SubmatchCount(m); ++g) {
      if (g > 1) out += '|';
      out += re.SubmatchText(m, g);
    }
    out += ')';
  }
  return out;
}

// The three flags in the order RunPattern takes them; the defaults give a global, case-sensitive,
// single-line search.
struct Switches {
  bool ignore_case = false;
  bool multi_line = false;
  bool global = true;
};
// Each named set differs from kGlobal in exactly one flag: kFirstOnly turns global off,
// kIgnoreCase and kMultiLine turn their flag on.
constexpr Switches kGlobal{};
constexpr Switches kFirstOnly{false, false, false};
constexpr Switches kIgnoreCase{true, false, true};
constexpr Switches kMultiLine{false, true, true};

// Runs one search on a fresh object. A pattern that does not compile is reported with the pattern,
// and Describe then gives an empty string, so the caller's comparison fails too.
std::string Search(std::string_view pattern, std::string_view subject, Switches s = kGlobal) {
  RegexObject re;
  EXPECT_TRUE(re.RunPattern(Text(pattern), Text(subject), s.ignore_case, s.multi_line, s.global))
      << pattern;
  return Describe(re);
}

// One row of the match table: `what` names the rule shown and `expected` is Describe's output for
// the run.
struct MatchCase {
  const char* what;
  const char* pattern;
  const char* subject;
  Switches switches;
  const char* expected;
};

// Names the case in test listings by what it shows.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.what;
}

class MatchRules : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchRules, GiveTheseMatches) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(Search(c.pattern, c.subject, c.switches), c.expected) << c.what;
}

// Positions count UTF-16 units, so a Chinese character counts 1: in 中文x，x the x's sit at 2 and 4.
// With global on, an empty match moves on one character, so a* over baaac gives 0:[] 1:[aaa] 4:[]
// 5:[], the last at the end of the subject.
const MatchCase kMatchCases[] = {
    {"dot takes a carriage return but never a line feed", "a.b", "a\nb a\rb", kGlobal, "4:[a\rb]"},
    {"lazy group that would cross a line feed fails there and matching goes on", "<(.+?)>",
     "<a\nb> <c>", kGlobal, "6:[<c>](c)"},
    {"lazy takes as few characters as possible", "<(.+?)>", "<a><b>", kGlobal,
     "0:[<a>](a) 3:[<b>](b)"},
    {"greedy takes as many as possible", "<(.+)>", "<a><b>", kGlobal, "0:[<a><b>](a><b)"},
    {"Chinese literals and a lazy group capture whole characters", "价格：(.+?)元",
     "价格：12元，价格：中文元", kGlobal, "0:[价格：12元](12) 7:[价格：中文元](中文)"},
    {"dot takes one Chinese character, never half of one", "中(.)", "中文中a", kGlobal,
     "0:[中文](文) 2:[中a](a)"},
    {"n blocks give n matches in text order", "<b>(\\d+)</b>", "<b>1</b>x<b>22</b>y<b>333</b>",
     kGlobal, "0:[<b>1</b>](1) 9:[<b>22</b>](22) 19:[<b>333</b>](333)"},
    {"global off keeps the first match only", "<b>(\\d+)</b>", "<b>1</b>x<b>22</b>", kFirstOnly,
     "0:[<b>1</b>](1)"},
    {"positions count UTF-16 units in front, Chinese included", "x", "中文x，x", kGlobal,
     "2:[x] 4:[x]"},
    {"a group that took no part gives the empty text", "(a)|(b)", "ba", kGlobal,
     "0:[b](|b) 1:[a](a|)"},
    {"an optional group that took no part", "(a)?b", "b", kGlobal, "0:[b]()"},
    {"groups are numbered by opening parenthesis", "((a)(b))(c)", "abc", kGlobal,
     "0:[abc](ab|a|b|c)"},
    {"non-capturing and named groups", "(?:x)(?<n>y)", "xy", kGlobal, "0:[xy](y)"},
    {"matches never overlap", "aba", "ababa", kGlobal, "0:[aba]"},
    {"ignore-case matches letters regardless of case", "abc", "ABC aBc", kIgnoreCase,
     "0:[ABC] 4:[aBc]"},
    {"without ignore-case the case counts", "abc", "ABC abc", kGlobal, "4:[abc]"},
    {"ignore-case reaches Greek, Cyrillic and full-width letters", "σж［ａ", "Σж［Ａ", kIgnoreCase,
     "0:[Σж［Ａ]"},
    {"caret at the subject start only", "^\\d+", "1\n22\n333", kGlobal, "0:[1]"},
    {"caret at each line start with multi-line", "^\\d+", "1\n22\n333", kMultiLine,
     "0:[1] 2:[22] 5:[333]"},
    {"dollar at the subject end only", "\\d$", "1\n2", kGlobal, "2:[2]"},
    {"dollar at each line end with multi-line", "\\d$", "1\n2", kMultiLine, "0:[1] 2:[2]"},
    {"empty matches advance one character", "a*", "baaac", kGlobal, "0:[] 1:[aaa] 4:[] 5:[]"},
    {"empty matches advance one Chinese character", "x*", "中文", kGlobal, "0:[] 1:[] 2:[]"},
    {"an empty pattern matches at every position", "", "ab", kGlobal, "0:[] 1:[] 2:[]"},
    {"unicode escape stands for its character", "\\u4e2d(.)", "中文", kGlobal, "0:[中文](文)"},
    {"hex, control and octal escapes", "\\x41\\cJ\\101", "A\nA", kGlobal, "0:[A\nA]"},
    {"white space includes the ideographic space", "a\\s+b", "a　 b", kGlobal, "0:[a　 b]"},
    {"word characters are ASCII only", "\\w+", "ab中_1", kGlobal, "0:[ab] 3:[_1]"},
    {"word boundary", "\\bfoo\\b", "foo foobar foo", kGlobal, "0:[foo] 11:[foo]"},
    {"class with range, escapes and a literal dash", "[a-c\\d-]+", "xab3-cz", kGlobal, "1:[ab3-c]"},
    {"negated class takes a line feed", "[^a]+", "b\nc", kGlobal, "0:[b\nc]"},
    {"empty class never matches, negated empty class always does", "[]|[^]", "\n", kGlobal,
     "0:[\n]"},
    {"POSIX-looking class is plain characters", "[[:a]+", "[:a", kGlobal, "0:[[:a]"},
    {"counted repetitions, greedy and lazy", "a{2,3}?|b{2}", "aaaa bbb", kGlobal,
     "0:[aa] 2:[aa] 5:[bb]"},
    {"a brace that starts no repetition is literal", "a{,2}}", "a{,2}}", kGlobal, "0:[a{,2}}]"},
    {"number escape above the group count is an octal code; 8 is itself", "\\1\\8",
     "\x01"
     "8",
     kGlobal,
     "0:[\x01"
     "8]"},
    {"unknown escapes stand for their character", "\\p\\q\\k", "pqk", kGlobal, "0:[pqk]"},
};
// Each row becomes its own test named through PrintTo, and the same rows also feed
// BothEnginesGiveTheSameSpans further down.
INSTANTIATE_TEST_SUITE_P(Table, MatchRules, testing::ValuesIn(kMatchCases));

TEST(RegexObjectInvalid, GivesNoMatchesAndNoText) {
  // Each pattern is refused: unbalanced or misplaced syntax, a reversed count or range, a lone
  // backslash, lookaround, back-references, a duplicate group name, an inline flag and a count of
  // 1001.
  const char* patterns[] = {
      "(",     "a)",     "[a",    "*a",    "a**",    "^*",     "{1}",           "a{2,1}",
      "[z-a]", "\\",     "(?=a)", "(?!a)", "(?<=a)", "(a)\\1", "(?<n>a)\\k<n>", "(?<n>a)(?<n>b)",
      "(?i)a", "a{1001}"};
  for (const char* pattern : patterns) {
    RegexObject re;
    ASSERT_TRUE(re.RunPattern("a", "a", false, false, true));  // earlier matches are dropped
    EXPECT_FALSE(re.RunPattern(pattern, "a)a", false, false, true)) << pattern;
    // The refused run must also drop the single match of the run before it, so every query falls
    // back to the answer a fresh object gives.
    EXPECT_EQ(re.MatchCount(), 0) << pattern;
    EXPECT_EQ(re.MatchText(0), "") << pattern;
    EXPECT_EQ(re.SubmatchCount(0), 0) << pattern;
    // Without a usable pattern, ReplaceMatches returns its text unchanged.
    EXPECT_EQ(re.ReplaceMatches("a)a", "x"), "a)a") << pattern;
  }
}

TEST(RegexObjectInvalid, PatternThatIsNotUtf8) {
  RegexObject re;
  // A lead byte without the rest of its character would read as '?' and change the meaning.
  EXPECT_FALSE(re.RunPattern("a\x81", "a", false, false, true));
  EXPECT_EQ(re.MatchCount(), 0);
}

// A default-constructed object answers with zero counts, empty texts and position -1, and
// replacement returns the text as it is.
TEST(RegexObjectFresh, GivesZeroAndEmptyTexts) {
  const RegexObject re;
  EXPECT_EQ(re.MatchCount(), 0);
  EXPECT_EQ(re.MatchText(0), "");
  // -1 marks a match that does not exist, distinct from 0 for a match at the subject start.
  EXPECT_EQ(re.MatchPosition(0), -1);
  EXPECT_EQ(re.SubmatchCount(0), 0);
  EXPECT_EQ(re.SubmatchText(0, 1), "");
  EXPECT_EQ(re.ReplaceMatches("abc", "x"), "abc");
}

TEST(RegexObjectRange, NumbersOutsideTheMatchesGiveEmptyTexts) {
  RegexObject re;
  ASSERT_TRUE(re.RunPattern("(a)(b)", "ab", false, false, true));
  // One match with two groups: match indexes -1 and 1 and group numbers 0 and 3 all fall outside,
  // and only groups 1 and 2 of match 0 are real.
  EXPECT_EQ(re.MatchText(-1), "");
  EXPECT_EQ(re.MatchText(1), "");
  EXPECT_EQ(re.MatchPosition(1), -1);
  EXPECT_EQ(re.SubmatchCount(1), 0);
  EXPECT_EQ(re.SubmatchText(0, 0), "");
  EXPECT_EQ(re.SubmatchText(0, 3), "");
  EXPECT_EQ(re.SubmatchText(1, 1), "");
  EXPECT_EQ(re.SubmatchText(0, 2), "b");
}

// The copy and the assigned object must hold their own matches. Rerunning the assigned one and
// destroying both must leave the source's matches and replacement as they were.
TEST(RegexObjectCopy, DestroyingACopyLeavesTheSourceUsable) {
  RegexObject source;
  ASSERT_TRUE(source.RunPattern(Text("(中)(.)"), Text("中文中国"), false, false, true));
  {
    RegexObject copy(source);
    EXPECT_EQ(Describe(copy), "0:[中文](中|文) 2:[中国](中|国)");
    RegexObject assigned;
    assigned = copy;
    ASSERT_TRUE(assigned.RunPattern("x", "x", false, false, true));  // leaves the others alone
    EXPECT_EQ(Describe(copy), Describe(source));
  }
  EXPECT_EQ(Describe(source), "0:[中文](中|文) 2:[中国](中|国)");
  // Replacement applies the source's pattern (中)(.) to new text: 中和 matches once, $2 is 和, giving
  // <和>.
  EXPECT_EQ(source.ReplaceMatches(Text("中和"), "<$2>"), "<和>");
}

TEST(RegexObjectCopy, MovedFromObjectIsLikeAFreshOne) {
  RegexObject source;
  ASSERT_TRUE(source.RunPattern("a", "aa", false, false, true));
  RegexObject target(std::move(source));
  // The two matches move to the target, and the moved-from source must still accept a fresh run.
  EXPECT_EQ(target.MatchCount(), 2);
  EXPECT_TRUE(source.RunPattern("b", "b", false, false, true));  // still usable
  EXPECT_EQ(source.MatchCount(), 1);
}

struct ReplaceCase {
  const char* pattern;
  Switches switches;
  const char* text;
  const char* replacement;
  const char* expected;
};

class Replace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, GivesThisText) {
  const ReplaceCase& c = GetParam();
  RegexObject re;
  // The subject is empty, so this run only sets up the pattern and switches, which ReplaceMatches
  // then applies to a different text.
  ASSERT_TRUE(re.RunPattern(Text(c.pattern), "", c.switches.ignore_case, c.switches.multi_line,
                            c.switches.global));
  EXPECT_EQ(re.ReplaceMatches(Text(c.text), Text(c.replacement)), c.expected)
      << c.pattern << " / " << c.replacement;
}

// $& is the match, $` the text before it, $' the text after it and $$ a dollar sign. With one
// group, $01 is group 1 and $10 is group 1 followed by 0, while $0, $00 and $2 stay literal. An
// unknown $<z> gives empty text in a pattern with names, but $<x> stays literal in a pattern
// without them. x* over abc matches empty at all four positions, giving -a-b-c-.
const ReplaceCase kReplaceCases[] = {
    {"(\\d+)", kGlobal, "a1b22", "<$1>", "a<1>b<22>"},
    {"(\\d+)", kFirstOnly, "a1b22", "<$1>", "a<1>b22"},
    {"b", kGlobal, "abc", "[$&|$`|$'|$$]", "a[b|a|c|$]c"},
    {"(a)", kGlobal, "a", "$0 $00 $01 $10 $2 $ $x", "$0 $00 a a0 $2 $ $x"},
    {"(a)(b)?", kGlobal, "a", "[$2]", "[]"},
    {"(?<y>\\d+)-(?<m>\\d+)", kGlobal, "2024-05", "$<m>/$<y>$<z>", "05/2024"},
    {"(a)", kGlobal, "a", "$<x>", "$<x>"},
    {"x*", kGlobal, "abc", "-", "-a-b-c-"},
    {"ABC", kIgnoreCase, "abc", "x", "x"},
    {"^", kMultiLine, "a\nb", "> ", "> a\n> b"},
    {"(.)元", kGlobal, "价格：5元，6元", "$1块", "价格：5块，6块"},
    {"q", kGlobal, "abc", "x", "abc"},
};
INSTANTIATE_TEST_SUITE_P(Table, Replace, testing::ValuesIn(kReplaceCases));

// The listing pattern of the Taobao source: seven adjacent members, six of them captured.
constexpr std::string_view kTaobaoPattern =
    R"~("raw_title":"(.+?)","pic_url":"(.+?)","detail_url":"(.+?)","view_price":"(.+?)",)~"
    R"~("view_fee":".+?","item_loc":"(.+?)","view_sales":"(.+?)")~";
// Pins the length of the two raw strings together, so an edit to either one is caught at compile
// time.
static_assert(kTaobaoPattern.size() == 136);

// Builds one listing object with its members in the order the pattern expects. Without
// `with_sales` the last member is absent, so the pattern can only fail on that item.
std::string Item(int n, bool with_sales) {
  std::string item = R"({"raw_title":"item )" + std::to_string(n) +
                     R"(","pic_url":"//img/p.jpg","detail_url":"//item/)" + std::to_string(n) +
                     R"(","view_price":"9.90","view_fee":"0.00","item_loc":"上海")";
  if (with_sales) item += R"(,"view_sales":"12人付款")";
  return item + "}";
}

// A backtracking search would take exponential time on items that lack the last member; the
// search must stay linear, so these complete at once.
TEST(RegexObjectBound, ItemsLackingTheLastMemberFailFast) {
  // Both subjects hold 3000 items that lack view_sales. The first joins them with commas on one
  // line, so lazy groups could run on across items. The second puts each item on its own line and
  // appends one complete item.
  constexpr int kItems = 3000;
  std::string one_line;
  std::string lines;
  for (int i = 0; i < kItems; ++i) {
    one_line += Item(i, false) + ",";
    lines += Item(i, false) + "\n";
  }
  lines += Item(kItems, true);
  RegexObject re;
  ASSERT_TRUE(re.RunPattern(kTaobaoPattern, Text(one_line), false, false, true));
  // No item on the line has view_sales, so however far the lazy groups run, nothing matches.
  EXPECT_EQ(re.MatchCount(), 0);
  ASSERT_TRUE(re.RunPattern(kTaobaoPattern, Text(lines), false, false, true));
  // Dot never takes a line feed, so only the last, complete line can match.
  ASSERT_EQ(re.MatchCount(), 1);
  EXPECT_EQ(re.SubmatchText(0, 1), "item 3000");
  EXPECT_EQ(re.SubmatchText(0, 5), "上海");
  EXPECT_EQ(re.SubmatchText(0, 6), "12人付款");
}

TEST(RegexObjectCorpus, TaobaoPagesGiveTheirItems) {
  CORVANE_REQUIRE_CORPUS("taobao");
  const std::filesystem::path dir = test_corpus::CorpusPath("taobao");
  // Items whose seven members stand adjacent; a lazy group may run on into the next item on
  // the same line where a member is missing, as in the 2016 and 2014 files.
  const std::pair<const char*, int> pages[] = {
      {"01-taocraw-2014-12-qichezhengpin-mods-json.txt", 0},
      {"02-snackspider-2016-11-lingshi-readme-item.txt", 1},
      {"04-hillerlin-2017-05-nvbao-pretty-json.txt", 0},
      {"06-p3ws-2018-07-ipad-rendered-page-html.txt", 32},
      {"08-tangandli-2018-08-list-page-html.txt", 60},
      {"09-weipy-2021-04-cha-page49-html.txt", 44},
  };
  // Each file is read as raw bytes and passed to RunPattern as it is. Every match must carry all
  // six groups and a non-empty last group.
  for (const auto& [name, count] : pages) {
    std::ifstream in(dir / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream page;
    page << in.rdbuf();
    RegexObject re;
    ASSERT_TRUE(re.RunPattern(kTaobaoPattern, page.str(), false, false, true));
    EXPECT_EQ(re.MatchCount(), count) << name;
    for (int m = 0; m < re.MatchCount(); ++m) {
      EXPECT_EQ(re.SubmatchCount(m), 6);
      EXPECT_FALSE(re.SubmatchText(m, 6).empty()) << name << " match " << m;
    }
  }
}

// Four threads each build and run their own objects fifty times over subjects of t+1 lines. Thread
// t must report t+1 matches whose last first-group is t: thread 2 gives "32".
TEST(RegexObjectThreads, DistinctObjectsSearchAtOnce) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(4);
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([t, &results] {
      std::string subject;
      for (size_t i = 0; i <= t; ++i) subject += "价格：" + std::to_string(i) + "元\n";
      for (int round = 0; round < 50; ++round) {
        RegexObject re;
        re.RunPattern(Text("价格：(\\d+)元"), Text(subject), false, false, true);
        // The match count followed by the first group of the last match.
        results[t] = std::to_string(re.MatchCount()) + re.SubmatchText(re.MatchCount() - 1, 1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (size_t t = 0; t < results.size(); ++t) {
    EXPECT_EQ(results[t], std::to_string(t + 1) + std::to_string(t));
  }
}

// The look-ups of a page parse their answers at the same moment: one of them compiles the
// pattern and every other takes that engine, rather than each compiling a copy.
TEST(RegexObjectThreads, ThreadsAskingAtOnceShareOneCompiledEngine) {
  // A lazy group followed by a 300-way alternation; all eight threads compile this same pattern
  // with the same switches.
  std::string pattern = "<dd>(.+?)</dd>(?:";
  for (int i = 0; i < 300; ++i) pattern += (i ? "|" : "") + std::string("券") + std::to_string(i);
  pattern += ")";
  std::vector<std::shared_ptr<const RegexObject::Engine>> engines(8);
  // The latch releases all threads together, so the Compile calls overlap instead of running one
  // after another.
  std::latch start(static_cast<std::ptrdiff_t>(engines.size()));
  std::vector<std::thread> threads;
  for (auto& engine : engines) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      engine = RegexObject::Engine::Compile(pattern, false, false, true);
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_NE(engines[0], nullptr);
  // Pointer equality, not equal contents: every thread must hold the very engine the first one
  // got.
  for (const auto& engine : engines) EXPECT_EQ(engine, engines[0]);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Each run must use its own switches although the pattern is unchanged. With all three on, ^a
// matches A and a (2). Turning off ignore-case, multi-line or global each leaves one match.
TEST(RegexObjectRerun, SamePatternWithOtherSwitchesUsesTheNewSwitches) {
  RegexObject re;
  ASSERT_TRUE(re.RunPattern("^a", "A\na", true, true, true));
  EXPECT_EQ(re.MatchCount(), 2);
  ASSERT_TRUE(re.RunPattern("^a", "A\na", false, true, true));
  EXPECT_EQ(re.MatchCount(), 1);
  ASSERT_TRUE(re.RunPattern("^a", "A\na", true, false, true));
  EXPECT_EQ(re.MatchCount(), 1);
  ASSERT_TRUE(re.RunPattern("^a", "A\na", true, true, false));
  EXPECT_EQ(re.MatchCount(), 1);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Runs `pattern` in a thread whose stack is `stack_bytes`: nesting is read on whatever thread
// searches, and worker threads have smaller stacks than the main one.
bool ValidOnSmallStack(const std::string& pattern, size_t stack_bytes) {
  // Shared by this thread and the worker. The worker reads the pattern and writes `valid`, and the
  // join orders that write before this thread reads it.
  struct Job {
    const std::string* pattern;
    bool valid = false;
  } job{&pattern};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The worker thread gets exactly this stack size from the attributes passed to pthread_create.
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  // A captureless lambda converts to the plain function pointer that pthread_create takes.
  const auto run = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    RegexObject re;
    j->valid = re.RunPattern(*j->pattern, "x", false, false, true);
    return nullptr;
  };
  EXPECT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return job.valid;
}

// Writes `depth` opening tokens, an x, then `depth` closing parentheses: Nested(2, "(") is ((x)).
// With "(?:a|" each level is a non-capturing alternation.
std::string Nested(int depth, const char* open) {
  std::string pattern;
  for (int i = 0; i < depth; ++i) pattern += open;
  pattern += 'x';
  pattern.append(static_cast<size_t>(depth), ')');
  return pattern;
}

TEST(RegexObjectNesting, TooDeepIsInvalidAndDeepEnoughWorksOnASmallStack) {
  // 512 shifted left by 10, i.e. 512 KiB.
  constexpr size_t kStack = 512 << 10;
  // 60,000 levels are far past the limit, and the run must come back invalid rather than exhaust
  // this stack.
  EXPECT_FALSE(ValidOnSmallStack(Nested(60'000, "("), kStack));
  EXPECT_FALSE(ValidOnSmallStack(Nested(60'000, "(?:"), kStack));
  // The limit is exact: kMaxGroupDepth levels compile, and one more level does not.
  EXPECT_FALSE(ValidOnSmallStack(Nested(kMaxGroupDepth + 1, "("), kStack));
  EXPECT_TRUE(ValidOnSmallStack(Nested(kMaxGroupDepth, "("), kStack));
  EXPECT_TRUE(ValidOnSmallStack(Nested(kMaxGroupDepth, "(?:a|"), kStack));
  RegexObject re;  // the main thread as well
  EXPECT_FALSE(re.RunPattern(Nested(60'000, "("), "x", false, false, true));
  ASSERT_TRUE(re.RunPattern(Nested(kMaxGroupDepth, "("), "x", false, false, true));
  // Every level captures, so there are kMaxGroupDepth groups, and the innermost one holds the x.
  EXPECT_EQ(re.SubmatchCount(0), kMaxGroupDepth);
  EXPECT_EQ(re.SubmatchText(0, kMaxGroupDepth), "x");
}

// Every case of the table gives the same spans whichever engine extracts the groups.
TEST_P(MatchRules, BothEnginesGiveTheSameSpans) {
  const MatchCase& c = GetParam();
  const auto s = c.switches;
  // Both engines get the same converted subject, so any difference in spans comes from group
  // extraction alone.
  const std::string subject = Utf8ThroughGbk(c.subject);
  const auto linear = MatchSpans(c.pattern, subject, s.ignore_case, s.multi_line, s.global,
                                 GroupEngine::kLinearOnly);
  const auto fastest =
      MatchSpans(c.pattern, subject, s.ignore_case, s.multi_line, s.global, GroupEngine::kFastest);
  ASSERT_TRUE(linear && fastest);
  EXPECT_EQ(*linear, *fastest);
}

// Patterns whose groups depend on what stands right after the match, or on the order of
// preference of alternatives and quantifiers: the backtracking engine must give the same groups
// as the linear one, and is used for each.
TEST(RegexEngines, SameGroupsWhereTheEndOfTheMatchIsJudged) {
  struct Case {
    const char* pattern;
    const char* subject;
    bool multi_line;
  };
  const Case cases[] = {
      {"(\\w+?)\\b", "ab cd", false},   {"(a)\\B", "ab a", false},
      {"(\\d+)$", "12\n34", false},     {"(\\d+)$", "12\n34", true},
      {"^(\\d*)", "1\n\n3\n", true},    {"(a|ab)(c|bcd)(d*)", "abcd", false},
      {"(.+?)(,|$)", "a,b,,c", false},  {"<(.+?)>(.*)", "<a><b>\n<c>", false},
      {"(中+?)(文?)", "中中文", false}, {"(x)|(y)|", "zyx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string subject = Utf8ThroughGbk(c.subject);
    // Filled by the fastest run with its number of matches and how many of them had their groups
    // taken by backtracking.
    SearchCounts counts;
    const auto linear =
        MatchSpans(c.pattern, subject, false, c.multi_line, true, GroupEngine::kLinearOnly);
    const auto fastest =
        MatchSpans(c.pattern, subject, false, c.multi_line, true, GroupEngine::kFastest, &counts);
    ASSERT_TRUE(linear && fastest);
    EXPECT_EQ(*linear, *fastest);
    // Equal counts mean every match of these patterns had its groups found by the backtracking
    // engine.
    EXPECT_EQ(counts.groups_by_backtracking, counts.matches);
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The prefix stops before the first element that may repeat, vary or be absent, so ab*c gives a.
// It is empty for a top-level alternative, a leading group, an anchor, a leading class or
// ignore-case. Escapes contribute their character, as \?\.x gives ?.x.
TEST(RegexTranslate, LiteralPrefixIsWhatEveryMatchBeginsWith) {
  struct Case {
    const char* pattern;
    bool ignore_case;
    const char* prefix;
  };
  const Case cases[] = {
      {"abc", false, "abc"},
      {"ab*c", false, "a"},
      {"ab?c", false, "a"},
      {"ab{2}", false, "a"},
      {"a|b", false, ""},
      {"ab(c|d)|e", false, ""},
      {"(a|b)c", false, ""},
      {"(?:ab)c", false, ""},
      {"a(b|c)", false, "a"},
      {"\\?\\.x", false, "?.x"},
      {"中文(.)", false, "中文"},
      {"\\u4e2d", false, "中"},
      {"a\\bc", false, "a"},
      {"^ab", false, ""},
      {"a[b]c", false, "a"},
      {"\\d+", false, ""},
      {"abc", true, ""},
      {"a.c", false, "a"},
      {"<b>(\\d+)</b>", false, "<b>"},
  };
  for (const Case& c : cases) {
    const auto translated = TranslatePattern(c.pattern, c.ignore_case);
    ASSERT_TRUE(translated) << c.pattern;
    EXPECT_EQ(translated->literal_prefix, c.prefix) << c.pattern;
  }
}

}  // namespace
}  // namespace corvane
