// What the price history takes from a product record: its product id, its price figures and its
// fields cut to the bounds one record may store; and the history's time stamps.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "results/product_record.h"

namespace corvane {

// The most characters the history keeps of a text field (name, prices, coupon, payments,
// region) and of the search's keyword: as many as the windows show of a field.
inline constexpr std::size_t kHistoryTextChars = 256;
// The most characters the history keeps of an address (picture, product, coupon): product and
// coupon addresses carry tracking parameters well past the text bound, and 2048 is what the
// common browsers and servers take in an address.
inline constexpr std::size_t kHistoryAddressChars = 2048;

// The product id of `record` (results/product_id.h); empty when it has none.
std::string ProductIdOf(const ProductRecord& record);

// The most characters the history stores of `field`: kHistoryAddressChars for the addresses,
// kHistoryTextChars for every other field.
std::size_t HistoryFieldBound(Field field);

// The start of UTF-8 `text` that holds at most `characters` characters, never cutting one (a
// malformed byte counts as one character). `text` itself when it is that short.
std::string_view CutToCharacters(std::string_view text, std::size_t characters);

// The price a figure states, as deals reads prices: `text` is digits with at most one decimal
// point, spaces around allowed ("12.50", " 3 ", "5."). nullopt for anything else ("1,299.00",
// "-5", "1e3", "12.5.3", "¥8.8", "约 3 天", "").
std::optional<double> PriceOf(std::string_view text);

// `when` in UTC as the history writes it: "2026-12-13T21:14:05.123Z". Such stamps sort as text in
// time order.
std::string HistoryTimeStamp(std::chrono::system_clock::time_point when);

}  // namespace corvane
