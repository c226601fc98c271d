// What the sample site answers for a path and query, independent of the HTTP server.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "samplesite/sample_products.h"

namespace corvane {

struct SiteAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  bool page = false;  // an HTML page (its charset can be misdeclared)
};

class SiteContent {
 public:
  // `pages_per_keyword` is clamped to 1..1000.
  explicit SiteContent(int pages_per_keyword);

  // The answer to a GET of `path` with the decoded query `params` (keywords in UTF-8 or GBK).
  // Links start with `base_url`; the pictures of the coupon keyword search with `http_base_url`,
  // the same site over http (the item pattern of that page reads http pictures only, as the real
  // site gives them). Prices are those of drift step `drift_step`. An unknown path gives a 404
  // page.
  SiteAnswer Answer(std::string_view path, const std::map<std::string, std::string>& params,
                    std::string_view base_url, std::string_view http_base_url,
                    std::string_view announced_version, std::int64_t drift_step = 0) const;

 private:
  int pages_;
  std::array<std::string, kSamplePictureCount> jpegs_;
  std::array<std::string, kSamplePictureCount> pngs_;
  std::string update_archive_;
  std::string second_archive_;
};

// A page number from a query value: decimal digits, at least 1; anything else gives 1.
int PageNumber(std::string_view value);

}  // namespace corvane
