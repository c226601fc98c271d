// Test helpers for the price history: a private folder, records made to order and a look at the
// rows as stored.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "results/product_record.h"
#include "text/codepage.h"

namespace corvane::history_testing {

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-hist-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/data/history.sqlite3";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string folder_;
  std::string path_;
};

// A record with a name, prices and a product address.
inline ProductRecord Record(const std::string& name, const std::string& original,
                            const std::string& after_coupon, const std::string& address) {
  ProductRecord record;
  record[Field::kName] = name;
  record[Field::kOriginalPrice] = original;
  record[Field::kPriceAfterCoupon] = after_coupon;
  record[Field::kOriginalUrl] = address;
  return record;
}

// The result of one SQL query with one integer or text answer, read outside the program's code.
inline std::string QueryOne(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer = "(failed)";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      answer = text ? reinterpret_cast<const char*>(text) : "(null)";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db);
  return answer;
}

}  // namespace corvane::history_testing
