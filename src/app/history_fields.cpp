#include "app/history_fields.h"

#include <time.h>

#include <cctype>
#include <charconv>
#include <cstdio>

#include "text/codepage.h"

namespace corvane {

std::string HistoryText(std::string_view field) {
  return GbkToUtf8(field);
}

std::string ProductIdOf(std::string_view address) {
  address = address.substr(0, address.find('#'));
  const auto query = address.find('?');
  if (query != std::string_view::npos) {
    for (std::string_view rest = address.substr(query + 1); !rest.empty();) {
      const auto end = rest.find('&');
      const std::string_view pair = rest.substr(0, end);
      if (pair.starts_with("id=") && pair.size() > 3) return std::string(pair.substr(3));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  // The coupon site writes its parameters into the path: ".../item/index/id/9640910.html".
  std::string_view path = address.substr(0, query);
  if (const auto at = path.rfind("/id/"); at != std::string_view::npos) {
    std::string_view value = path.substr(at + 4);
    value = value.substr(0, value.find('/'));
    if (value.ends_with(".html")) value.remove_suffix(5);
    return std::string(value);
  }
  return {};
}

std::string ProductIdOf(const ProductRecord& record) {
  return ProductIdOf(HistoryText(record[Field::kOriginalUrl]));
}

std::optional<double> PriceOf(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && !std::isdigit(static_cast<unsigned char>(text[start]))) ++start;
  if (start == text.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::string HistoryTimeStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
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
