// The pages of the sample site, built without a server (tests and benchmarks use them directly).
// Every page is UTF-8 and declares it with kCharsetMeta; `base_url` is "http://127.0.0.1:PORT",
// which absolute picture and product addresses start with. Keywords are UTF-8. A page number
// outside 1..pages gives a page without products (as the real sites answer past the last page).
// Prices are those of drift step `drift_step` (sample_products.h); step 0 is the catalog's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::string_view kCharsetMeta = "<meta charset=\"utf-8\">";

// Product search: 44 items a page, of which the last two are promoted items that the item
// pattern skips (one lacks "view_sales", one has another member where it would stand).
inline constexpr int kProductSearchPageSize = 44;
inline constexpr int kProductSearchPromoted = 2;
inline constexpr int kListingPageSize = 20;
inline constexpr int kKeywordSearchPageSize = 20;

// The page value "s" of a product search page: (page - 1) * 44; page = s / 44 + 1.
int ProductSearchPageFromOffset(std::string_view s);

// /search?q=KW&sort=SORT&s=N: a page whose script holds `g_page_config = {...};`.
std::string TaobaoSearchPage(std::string_view keyword, std::string_view sort_word, int page,
                             std::string_view base_url, int pages = 5, std::int64_t drift_step = 0);

// /dtk/?r=l&kw=KW&cid=0&s=SORT&page=N: listing cards in the 15-line layout, and page links.
// Shops that are not Tmall shops get a card the item pattern skips.
std::string ListingPage(std::string_view keyword, std::string_view sort_word, int page,
                        std::string_view base_url, int pages = 5, std::int64_t drift_step = 0);

// /?m=search&a=index&k=KW&p=N: one card a line, and page links. A card whose sales reach ten
// thousand writes them as "1.2万", which the item pattern skips. `base_url` must be an http
// address: the item pattern reads http pictures only.
std::string KeywordSearchPage(std::string_view keyword, int page, std::string_view base_url,
                              int pages = 5, std::int64_t drift_step = 0);

// /?m=q&a=index&k=KW: one to three quick query results. For the title of a product search product
// (of the first `pages` pages, at most 20), that product, with a coupon of the quick query's own.
std::string QuickQueryPage(std::string_view keyword, std::string_view base_url, int pages = 5,
                           std::int64_t drift_step = 0);

// Simple pages the links point to: a product (/item?id=N), a coupon site item
// (/item/index/id/N.html), a coupon (/quan/jump/id/N.html), the coupon site's home page, and an
// error page for an HTTP status.
std::string ProductDetailPage(std::string_view id, std::string_view base_url);
std::string CouponItemPage(std::string_view id, std::string_view base_url);
std::string CouponJumpPage(std::string_view id, std::string_view base_url);
std::string CouponHomePage(std::string_view base_url);
std::string ErrorPage(int status);

// Where the site sends a request that needs a login (kAsksLogin), and the page it finds there.
inline constexpr std::string_view kLoginPath = "/member/login.jhtml";
// The login page: a form and "亲，请登录"; `back` is the address the login returns to.
std::string LoginPage(std::string_view back);
// The page the site answers in place of a result page when it wants the shopper to drag a
// slider in the browser first (kAsksCheck).
std::string CheckPage();

}  // namespace corvane
