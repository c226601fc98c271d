// The simple pages that product and coupon links lead to, the home page and error pages.
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"

namespace corvane {

std::string ProductDetailPage(std::string_view id, std::string_view base_url) {
  const std::string safe = HtmlText(id);
  return HtmlPage("商品详情 " + std::string(id), "",
                  "<div class=\"detail\"><h1>商品 " + safe + "</h1><p><a href=\"" +
                      std::string(base_url) +
                      "/search?q=&sort=default&s=0\">返回搜索</a></p></div>");
}

std::string CouponItemPage(std::string_view id, std::string_view base_url) {
  const std::string safe = HtmlText(id);
  return HtmlPage("商品 " + std::string(id) + " - 优惠券", "",
                  "<div class=\"item\"><h1>商品 " + safe + "</h1><a href=\"" +
                      std::string(base_url) + "/quan/jump/id/" + safe +
                      ".html\" target=\"_blank\">立即领券</a></div>");
}

std::string CouponJumpPage(std::string_view id, std::string_view base_url) {
  const std::string safe = HtmlText(id);
  return HtmlPage("领取优惠券", "",
                  "<div class=\"quan\"><p>优惠券 " + safe + " 已为你保留</p><a href=\"" +
                      std::string(base_url) + "/item?id=" + safe + "\">去购买</a></div>");
}

std::string CouponHomePage(std::string_view base_url) {
  const std::string root(base_url);
  return HtmlPage("优惠券 - 首页", "",
                  "<div class=\"nav\"><a href=\"" + root + "/dtk/?r=l&kw=&cid=0&s=t&page=1\">" +
                      "今日上新</a> <form action=\"/\"><input type=\"hidden\" name=\"m\" " +
                      "value=\"search\"><input type=\"hidden\" name=\"a\" value=\"index\">" +
                      "<input name=\"k\"></form></div>");
}

std::string ErrorPage(int status) {
  const std::string code = std::to_string(status);
  const char* what = status == 404 ? "页面不存在" : status >= 500 ? "服务器错误" : "请求错误";
  return HtmlPage(code + " " + what, "", "<h1>" + code + "</h1><p>" + what + "</p>");
}

}  // namespace corvane
