// Each source's page parser over an arbitrary page: never crashes, and every address a record
// or a quick query match carries is empty or an http(s) address, the only kind a row command
// may hand to the browser. A page in UTF-8 that reads back exactly through GBK gives the same
// results read as it is as through its GBK form.
#include <cctype>
#include <string>

#include "fuzz_input.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/gbk_tables.h"

using corvane::Field;
using corvane::fuzz::Require;

namespace {

constexpr std::string_view kRoot = "http://127.0.0.1:8080";

// A scheme is read without regard to case ("HTTPS://" is a web address, as the records keep it).
bool WebAddressOrEmpty(std::string_view address) {
  std::string scheme(address.substr(0, address.find("://") + 1));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return address.empty() || scheme == "http:" || scheme == "https:";
}

void CheckRecords(const std::vector<corvane::ProductRecord>& records) {
  for (const corvane::ProductRecord& record : records) {
    for (Field field : {Field::kImageUrl, Field::kOriginalUrl, Field::kCouponUrl}) {
      Require(WebAddressOrEmpty(record[field]), "record addresses are http(s) or empty");
    }
  }
}

bool SameQuickResults(const std::vector<corvane::QuickQueryMatch>& a,
                      const std::vector<corvane::QuickQueryMatch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].link != b[k].link || a[k].struck_price != b[k].struck_price ||
        a[k].price_after_coupon != b[k].price_after_coupon) {
      return false;
    }
  }
  return true;
}

// `utf8` reads back exactly through GBK: every parser reads it as its GBK form `gbk`.
void CheckUtf8Page(std::string_view utf8, std::string_view gbk) {
  const corvane::Utf8Page page{utf8};
  Require(corvane::ParseTaobaoPage(page) == corvane::ParseTaobaoPage(gbk),
          "a UTF-8 page gives the product search records of its GBK form");
  const corvane::SearchResult listing = corvane::ParseListingPage(page, kRoot);
  const corvane::SearchResult listing_gbk = corvane::ParseListingPage(gbk, kRoot);
  Require(listing.records == listing_gbk.records && listing.pages == listing_gbk.pages,
          "a UTF-8 page gives the listing records and pages of its GBK form");
  const corvane::SearchResult keyword = corvane::ParseKeywordSearchPage(page, kRoot);
  const corvane::SearchResult keyword_gbk = corvane::ParseKeywordSearchPage(gbk, kRoot);
  Require(keyword.records == keyword_gbk.records && keyword.pages == keyword_gbk.pages,
          "a UTF-8 page gives the keyword search records and pages of its GBK form");
  Require(
      SameQuickResults(corvane::ParseQuickQuery(page, kRoot), corvane::ParseQuickQuery(gbk, kRoot)),
      "a UTF-8 page gives the quick query results of its GBK form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view page(reinterpret_cast<const char*>(data), size);
  CheckRecords(corvane::ParseTaobaoPage(page));

  const corvane::SearchResult listing = corvane::ParseListingPage(page, kRoot);
  CheckRecords(listing.records);
  const corvane::SearchResult keyword = corvane::ParseKeywordSearchPage(page, kRoot);
  CheckRecords(keyword.records);
  for (const auto* result : {&listing, &keyword}) {
    for (int number : result->pages) Require(number >= 0, "page numbers are not negative");
  }

  for (const corvane::QuickQueryMatch& match : corvane::ParseQuickQuery(page, kRoot)) {
    Require(WebAddressOrEmpty(match.link), "quick query links are http(s) or empty");
    corvane::ProductRecord record;
    corvane::ApplyQuickQuery(record, {match});
    CheckRecords({record});
  }

  // The input read as UTF-8, and as GBK converted to UTF-8, where they read back exactly.
  std::string gbk;
  if (corvane::AppendUtf8AsGbkExactly(page, gbk)) CheckUtf8Page(page, gbk);
  std::string utf8;
  corvane::AppendGbkAsUtf8(page, utf8);
  gbk.clear();
  if (corvane::AppendUtf8AsGbkExactly(utf8, gbk)) CheckUtf8Page(utf8, gbk);
  return 0;
}
