// Rows written as tab-separated values and as CSV: every field stays whole and on its line.
#include "cli/output_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Each TSV row is appended after whatever out already holds, with fields joined by tabs and ended
// by a newline. Backslash, tab, CR and LF inside a field become two-character escapes, so a field
// never splits, and multi-byte UTF-8 passes through unchanged.
TEST(OutputFormatTest, TsvRowsEscapeWhatWouldSplitAFieldOrALine) {
  struct Case {
    std::vector<std::string> row;
    std::string line;
  };
  const Case cases[] = {
      {{"a", "b"}, "a\tb\n"},
      {{"", ""}, "\t\n"},
      {{"\\x", "y\\", "\\\\"}, "\\\\x\ty\\\\\t\\\\\\\\\n"},
      {{"a\tb", "\tc\t"}, "a\\tb\t\\tc\\t\n"},
      {{"l1\r\nl2", "\n"}, "l1\\r\\nl2\t\\n\n"},
      {{"\xe4\xb8\xad\t\xe6\x96\x87"}, "\xe4\xb8\xad\\t\xe6\x96\x87\n"},
  };
  for (const Case& c : cases) {
    std::string out = "kept|";
    AppendTsvRow(out, c.row);
    EXPECT_EQ(out, "kept|" + c.line);
  }
}

// A CSV field is quoted only when it holds a comma, a quote, CR or LF. Inner quotes are doubled,
// line breaks stay raw inside the quotes, an empty field stays empty, and each row ends in CRLF.
TEST(OutputFormatTest, CsvRowsQuoteOnlyFieldsThatNeedIt) {
  struct Case {
    std::vector<std::string> row;
    std::string line;
  };
  const Case cases[] = {
      {{"a", "b c"}, "a,b c\r\n"},
      {{"1,5", "say \"hi\""}, "\"1,5\",\"say \"\"hi\"\"\"\r\n"},
      {{"l1\nl2", "\r", ""}, "\"l1\nl2\",\"\r\",\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCsvRow(out, c.row);
    EXPECT_EQ(out, c.line);
  }
}

}  // namespace
}  // namespace corvane
