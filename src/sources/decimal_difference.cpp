#include "sources/decimal_difference.h"

#include <algorithm>
#include <cstddef>

namespace corvane {
namespace {

struct Figure {
  std::string_view whole;
  std::string_view fraction;
};

std::string_view TrimSpaces(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<Figure> ReadFigure(std::string_view text) {
  text = TrimSpaces(text);
  const std::size_t dot = text.find('.');
  Figure figure{text.substr(0, dot), {}};
  if (dot != std::string_view::npos) figure.fraction = text.substr(dot + 1);
  if (figure.whole.empty() && figure.fraction.empty()) return std::nullopt;
  if (!AllDigits(figure.whole) || !AllDigits(figure.fraction)) return std::nullopt;
  return figure;
}

// The figure's digits with its fraction padded to `decimals` places: one unscaled integer.
std::string Unscaled(const Figure& f, std::size_t decimals) {
  std::string digits(f.whole);
  digits += f.fraction;
  digits.append(decimals - f.fraction.size(), '0');
  return digits;
}

// `digits` without the zeros at the front or, with `back`, at the end.
std::string_view StripZeros(std::string_view digits, bool back) {
  const std::size_t keep = back ? digits.find_last_not_of('0') : digits.find_first_not_of('0');
  if (keep == std::string_view::npos) return {};
  return back ? digits.substr(0, keep + 1) : digits.substr(keep);
}

}  // namespace

std::optional<std::strong_ordering> CompareDecimal(std::string_view a, std::string_view b) {
  const std::optional<Figure> x = ReadFigure(a);
  const std::optional<Figure> y = ReadFigure(b);
  if (!x || !y) return std::nullopt;
  const std::string_view x_whole = StripZeros(x->whole, false);
  const std::string_view y_whole = StripZeros(y->whole, false);
  // A longer whole part (without leading zeros) is a larger number; of equal lengths, text order
  // is number order, and the fractions (without trailing zeros) then compare as text.
  if (x_whole.size() != y_whole.size()) return x_whole.size() <=> y_whole.size();
  if (const auto order = x_whole <=> y_whole; order != 0) return order;
  return StripZeros(x->fraction, true) <=> StripZeros(y->fraction, true);
}

std::optional<Text> SubtractDecimal(std::string_view minuend, std::string_view subtrahend) {
  const std::optional<Figure> a = ReadFigure(minuend);
  const std::optional<Figure> b = ReadFigure(subtrahend);
  if (!a || !b) return std::nullopt;
  const std::size_t decimals = std::max(a->fraction.size(), b->fraction.size());
  std::string x = Unscaled(*a, decimals);
  std::string y = Unscaled(*b, decimals);
  const std::size_t width = std::max(x.size(), y.size());
  x.insert(0, width - x.size(), '0');
  y.insert(0, width - y.size(), '0');
  if (x < y) return std::nullopt;  // same width: text order is number order

  // Schoolbook subtraction from the last digit.
  std::string diff(width, '0');
  int borrow = 0;
  for (std::size_t i = width; i-- > 0;) {
    int d = (x[i] - '0') - (y[i] - '0') - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    diff[i] = static_cast<char>('0' + d);
  }
  // Keep at least one digit in front of the decimal point.
  const std::size_t whole_len = width - decimals;
  std::size_t lead = 0;
  while (lead + 1 < whole_len && diff[lead] == '0') ++lead;
  Text out = whole_len == 0 ? Text(1, '0') : diff.substr(lead, whole_len - lead);
  if (decimals > 0) {
    out.push_back('.');
    out.append(diff, whole_len, std::string::npos);
  }
  return out;
}

Text WithTwoDecimals(std::string_view figure) {
  const std::optional<Figure> f = ReadFigure(figure);
  if (!f) return Text(figure);
  Text out = f->whole.empty() ? Text(1, '0') : Text(f->whole);
  out.push_back('.');
  out.append(f->fraction);
  if (f->fraction.size() < 2) out.append(2 - f->fraction.size(), '0');
  return out;
}

}  // namespace corvane
