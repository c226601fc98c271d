// JSON written an item at a time reads exactly as the same document dumped whole: the records and
// matches of the search commands, their fields with escapes and malformed UTF-8.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/json_output.h"
#include "cli/record_output.h"
#include "text/codepage.h"

namespace corvane {
namespace {

using nlohmann::ordered_json;

std::string Dumped(const ordered_json& json) {
  std::ostringstream out;
  WriteJson(out, json);
  return out.str();
}

// Fields that need escapes, and enough records that the output is written in several pieces.
SearchResult ManyRecords(std::size_t count) {
  SearchResult result;
  for (std::size_t k = 0; k < count; ++k) {
    ProductRecord record;
    for (int i = 0; i < kFieldCount; ++i) {
      record.fields[i] = "\xe8\xbf\x9e\xe8\xa1\xa3\xe8\xa3\x99 \"" + std::to_string(k) + "\"\t\\" +
                         std::string(static_cast<std::size_t>(i) * 40, 'x') + "\xe4\xb8|\xff";
    }
    result.records.push_back(record);
  }
  result.pages = {1, 2, 3, 12};
  return result;
}

TEST(JsonOutputTest, RecordsAndMatchesReadAsTheWholeDocument) {
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{600}}) {
    const SearchResult result = ManyRecords(count);
    ordered_json records = ordered_json::array();
    for (const auto& record : result.records) {
      ordered_json item = ordered_json::object();
      for (int i = 0; i < kFieldCount; ++i) {
        item[std::string(FieldKey(static_cast<Field>(i)))] = record.fields[i];
      }
      records.push_back(std::move(item));
    }
    std::ostringstream out;
    WriteRecords(out, result, OutputFormat::kJson);
    EXPECT_EQ(
        out.str(),
        Dumped({{"records", records}, {"pages", result.pages}, {"count", result.records.size()}}))
        << count << " records";

    std::vector<QuickQueryMatch> matches;
    ordered_json items = ordered_json::array();
    for (const auto& record : result.records) {
      matches.push_back(
          {record[Field::kOriginalUrl], record[Field::kName], record[Field::kCoupon], ""});
      items.push_back({{"link", matches.back().link},
                       {"struck_price", matches.back().struck_price},
                       {"price_after_coupon", matches.back().price_after_coupon}});
    }
    std::ostringstream quick;
    WriteQuickMatches(quick, matches, OutputFormat::kJson);
    EXPECT_EQ(quick.str(), Dumped({{"matches", items}, {"count", matches.size()}}))
        << count << " matches";
  }
}

}  // namespace
}  // namespace corvane
