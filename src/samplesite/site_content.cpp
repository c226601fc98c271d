/*
 * Maps a request's path and decoded query to a SiteAnswer: HTML pages from the page generators for
 * each source, picture bytes and update files prepared once in the constructor, and a 404 page for
 * anything else. SiteContent is built once and then answers every request through the const
 * Answer, which keeps no state between requests. Keywords are turned into UTF-8 before they reach
 * a generator, and page numbers are read leniently, so a malformed value gives page 1.
 */
#include "samplesite/site_content.h"

#include <algorithm>
#include <charconv>

#include "samplesite/page_generators.h"
#include "samplesite/picture_encoders.h"
#include "samplesite/query_keyword.h"
#include "samplesite/sample_files.h"

namespace corvane {
namespace {

constexpr std::string_view kHtml = "text/html; charset=utf-8";

// A key that is present with an empty value returns the empty string; only an absent key takes the
// fallback.
std::string Param(const std::map<std::string, std::string>& params, const std::string& key,
                  std::string_view fallback = "") {
  const auto it = params.find(key);
  return it == params.end() ? std::string(fallback) : it->second;
}

// Marks the answer as an HTML page, the flag the charset misbehaviours act on; pictures and update
// files build their SiteAnswer directly with false.
SiteAnswer Page(std::string body, int status = 200) {
  return {status, std::string(kHtml), std::move(body), true};
}

// The digits of `path` between `prefix` and `suffix`; empty when it has another form.
std::string_view IdBetween(std::string_view path, std::string_view prefix,
                           std::string_view suffix) {
  if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
      path.size() <= prefix.size() + suffix.size()) {
    return {};
  }
  const std::string_view id =
      path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  // At most 18 digits, so the id always fits a signed 64-bit integer. For example,
  // "/quan/jump/id/42.html" with prefix "/quan/jump/id/" and suffix ".html" gives "42", while
  // "/quan/jump/id/.html" and "/quan/jump/id/4a.html" give empty.
  if (id.size() > 18 ||
      !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {};
  }
  return id;
}

}  // namespace

int PageNumber(std::string_view value) {
  int page = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), page);
  // Trailing characters, overflow, zero and negative numbers all give page 1: "4" gives 4, while
  // "0", "-2", "3x" and "" give 1.
  if (error != std::errc() || end != value.data() + value.size() || page < 1) return 1;
  return page;
}

SiteContent::SiteContent(int pages_per_keyword) : pages_(std::clamp(pages_per_keyword, 1, 1000)) {
  // Each picture is encoded here once, and every picture request returns these bytes, so no
  // request pays for encoding.
  for (int i = 0; i < kSamplePictureCount; ++i) {
    const TilePicture picture = SampleTilePicture(i);
    jpegs_[static_cast<std::size_t>(i)] = EncodeTileJpeg(picture);
    pngs_[static_cast<std::size_t>(i)] = EncodeTilePng(picture);
  }
  update_archive_ = SampleArchive("Corvane.rar", 300 * 1024);
  second_archive_ = SampleArchive("corvq.rar", 200 * 1024);
}

SiteAnswer SiteContent::Answer(std::string_view path,
                               const std::map<std::string, std::string>& params,
                               std::string_view base_url, std::string_view http_base_url,
                               std::string_view announced_version, std::int64_t drift_step) const {
  if (path == "/search") {
    return Page(TaobaoSearchPage(
        KeywordAsUtf8(Param(params, "q")), Param(params, "sort", "default"),
        ProductSearchPageFromOffset(Param(params, "s", "0")), base_url, pages_, drift_step));
  }
  if (path == "/dtk/" || path == "/dtk") {
    return Page(ListingPage(KeywordAsUtf8(Param(params, "kw")), Param(params, "s", "t"),
                            PageNumber(Param(params, "page", "1")), base_url, pages_, drift_step));
  }
  if (path == "/" || path == "/index.php") {
    const std::string m = Param(params, "m");
    if (m == "search") {
      return Page(KeywordSearchPage(KeywordAsUtf8(Param(params, "k")),
                                    PageNumber(Param(params, "p", "1")), http_base_url, pages_,
                                    drift_step));
    }
    if (m == "q") {
      return Page(QuickQueryPage(KeywordAsUtf8(Param(params, "k")), base_url, pages_, drift_step));
    }
    // Any other m, or none, gives the coupon home page.
    return Page(CouponHomePage(base_url));
  }
  if (path == kLoginPath) return Page(LoginPage(Param(params, "redirectURL")));
  if (path == "/item") {
    const std::string id = Param(params, "id");
    // Prefixing "/" reuses IdBetween to require 1 to 18 digits; an empty or non-numeric id gives a
    // 404 page.
    if (IdBetween("/" + id, "/", "").empty()) return Page(ErrorPage(404), 404);
    return Page(ProductDetailPage(id, base_url));
  }
  if (const auto id = IdBetween(path, "/item/index/id/", ".html"); !id.empty()) {
    return Page(CouponItemPage(id, base_url));
  }
  if (const auto id = IdBetween(path, "/quan/jump/id/", ".html"); !id.empty()) {
    return Page(CouponJumpPage(id, base_url));
  }
  if (path.starts_with("/img/p") && path.size() >= 11) {
    // /img/pN.jpg or /img/pN-ID.jpg (and .png): picture N; the product id only names the file.
    const char digit = path[6];
    const bool jpg = path.ends_with(".jpg");
    const bool png = path.ends_with(".png");
    // "/img/p" is 6 bytes, the digit 1 and the extension 4, so size - 11 bytes lie between digit
    // and extension: "/img/p3-77.png" gives "-77", whose digits pass, and "/img/p3.jpg" gives an
    // empty middle.
    const std::string_view middle = path.substr(7, path.size() - 11);
    const bool id_ok = middle.empty() || !IdBetween(middle, "-", "").empty();
    // The single digit must be below kSamplePictureCount; "/img/p3.gif" or a letter after "-"
    // falls through to the 404 page.
    if (digit >= '0' && digit < '0' + kSamplePictureCount && (jpg || png) && id_ok) {
      const auto index = static_cast<std::size_t>(digit - '0');
      return {200, jpg ? "image/jpeg" : "image/png", jpg ? jpegs_[index] : pngs_[index], false};
    }
  }
  if (path == "/tmp/tmp.txt") return {200, "text/plain", std::string(announced_version), false};
  if (path == "/tmp/Corvane.rar") {
    return {200, "application/x-rar-compressed", update_archive_, false};
  }
  if (path == "/tmp/corvq.rar")
    return {200, "application/x-rar-compressed", second_archive_, false};
  return Page(ErrorPage(404), 404);
}

}  // namespace corvane
