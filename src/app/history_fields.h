// What the price history takes from a product record: its text as UTF-8, its product id and its
// prices; and the history's time stamps.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "results/product_record.h"

namespace corvane {

// A record field as the history stores it (UTF-8). The one place that knows the program's text
// encoding of record fields.
std::string HistoryText(std::string_view field);

// The product id of `record` (results/product_id.h), UTF-8; empty when it has none.
std::string ProductIdOf(const ProductRecord& record);

// The first number in `text` ("12.50", "¥12.5", " 3 "); nullopt when it holds none.
std::optional<double> PriceOf(std::string_view text);

// `when` in UTC as the history writes it: "2026-12-13T21:14:05.123Z". Such stamps sort as text in
// time order.
std::string HistoryTimeStamp(std::chrono::system_clock::time_point when);

}  // namespace corvane
