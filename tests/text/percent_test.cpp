#include "text/percent.h"

#include <gtest/gtest.h>

#include <string>

#include "text/codepage.h"

namespace corvane {
namespace {

TEST(PercentEncodeTest, KeepsOnlyAsciiLettersAndDigits) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"a b", "a%20b"},
      {"-._~", "%2D%2E%5F%7E"},
      {"%+&=?/#", "%25%2B%26%3D%3F%2F%23"},
      {std::string("\0\x7F\x80\xFF", 4), "%00%7F%80%FF"},
      {"\xD6\xD0", "%D6%D0"},         // GBK bytes of a Chinese character: six characters
      {"\xE4\xB8\xAD", "%E4%B8%AD"},  // its UTF-8 bytes: nine characters
      {"\x81\x5C", "%81%5C"},         // upper-case digits also for a trail byte that is '\'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentEncode(c.in), c.out) << "input bytes: " << c.in.size();
  }
}

TEST(PercentEncodeTest, EncodesEveryByteValueReversibly) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const Text encoded = PercentEncode(all);
  // 62 letters and digits stay, the other 194 bytes take three characters each.
  ASSERT_EQ(encoded.size(), 62 + 194 * 3u);
  std::string decoded;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      decoded += encoded[i];
      continue;
    }
    const std::string digits = encoded.substr(i + 1, 2);
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
    decoded += static_cast<char>(std::stoi(digits, nullptr, 16));
    i += 2;
  }
  EXPECT_EQ(decoded, all);
}

TEST(PercentEncodeTest, KeywordInBothForms) {
  const Text keyword = Utf8ToGbk("连衣裙 夏").bytes();
  EXPECT_EQ(PercentEncode(keyword), "%C1%AC%D2%C2%C8%B9%20%CF%C4");
  EXPECT_EQ(PercentEncode(GbkToUtf8(GbkView(keyword))), "%E8%BF%9E%E8%A1%A3%E8%A3%99%20%E5%A4%8F");
}

}  // namespace
}  // namespace corvane
