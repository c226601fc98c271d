/*
 * Turns product records into what the price history stores: the id found in the record's product
 * address, a length bound per field with a UTF-8 cut that keeps to it, prices parsed only where
 * the deal comparison accepts the figure, and UTC stamps with milliseconds.
 */
#include "app/history_fields.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "results/product_id.h"
#include "sources/decimal_difference.h"
#include "text/utf8.h"

namespace corvane {

std::string ProductIdOf(const ProductRecord& record) {
  return ProductIdOf(record[Field::kOriginalUrl]);
}

std::size_t HistoryFieldBound(Field field) {
  switch (field) {
    case Field::kImageUrl:
    case Field::kOriginalUrl:
    case Field::kCouponUrl:
      return kHistoryAddressChars;
    default:
      return kHistoryTextChars;
  }
}

std::string_view CutToCharacters(std::string_view text, std::size_t characters) {
  std::size_t bytes = 0;
  // Each step adds the byte length of one decoded character, so the cut always falls between
  // characters; "héllo" cut to 2 characters keeps 3 bytes, "hé".
  for (std::size_t n = 0; n < characters && bytes < text.size(); ++n) {
    bytes += DecodeUtf8(text.substr(bytes)).length;
  }
  return text.substr(0, bytes);
}

std::optional<double> PriceOf(std::string_view text) {
  // The figure rule is the one deals ranks by: a text it cannot compare is no price.
  if (!CompareDecimal(text, text)) return std::nullopt;
  // Only spaces are trimmed, because from_chars accepts no leading space: " 3 " becomes "3".
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  text = text.substr(first, last - first + 1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Bytes left unparsed, or a figure out of range, give no price.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string HistoryTimeStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // The milliseconds are kept for the fraction: 1500 ms past a whole second prints second 01 and
  // ".500".
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count();
  const time_t seconds = static_cast<time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis % 1000));
  return text;
}

}  // namespace corvane
