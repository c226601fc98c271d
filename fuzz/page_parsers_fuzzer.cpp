// Each source's page parser over an arbitrary page: never crashes, every field of a record is
// UTF-8 that GBK can write, and every address a record or a quick query match carries is empty or
// an http(s) address, the only kind a row command may hand to the browser. The input is read both
// ways a fetched page reaches the parsers: as UTF-8 taken once through GBK, and as GBK converted to
// UTF-8.
#include <cctype>
#include <string>

#include "fuzz_input.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/codepage.h"
#include "text/gbk.h"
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
    for (const std::string& text : record.fields) {
      Require(corvane::Utf8ReadsBackExactly(text), "record fields are UTF-8 that GBK can write");
    }
    for (Field field : {Field::kImageUrl, Field::kOriginalUrl, Field::kCouponUrl}) {
      Require(WebAddressOrEmpty(record[field]), "record addresses are http(s) or empty");
    }
  }
}

// Every parser over one UTF-8 page.
void CheckPage(std::string_view page) {
  CheckRecords(corvane::ParseTaobaoPageResult(page).records);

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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckPage(corvane::Utf8ThroughGbk(bytes));
  CheckPage(corvane::GbkToUtf8(corvane::GbkView(bytes)));
  return 0;
}
