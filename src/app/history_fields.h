// What the price history takes from a product record: its product id and its prices; and the
// history's time stamps.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "results/product_record.h"

namespace corvane {

// The product id of `record` (results/product_id.h); empty when it has none.
std::string ProductIdOf(const ProductRecord& record);

// The first number in `text` ("12.50", "¥12.5", " 3 "); nullopt when it holds none.
std::optional<double> PriceOf(std::string_view text);

// `when` in UTC as the history writes it: "2026-12-13T21:14:05.123Z". Such stamps sort as text in
// time order.
std::string HistoryTimeStamp(std::chrono::system_clock::time_point when);

}  // namespace corvane
