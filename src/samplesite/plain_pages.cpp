// The simple pages that product and coupon links lead to, the home page and error pages.
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_frame.h"
#include "samplesite/page_generators.h"

namespace corvane {

std::string ProductDetailPage(std::string_view id, std::string_view base_url) {
  // The id is escaped once and that copy is used in the body, while the title gets the raw id
  // because HtmlPage escapes the title itself.
  const std::string safe = HtmlText(id);
  return HtmlPage("商品详情 " + std::string(id), "",
                  "<div class=\"detail\"><h1>商品 " + safe + "</h1><p><a href=\"" +
                      std::string(base_url) +
                      "/search?q=&sort=default&s=0\">返回搜索</a></p></div>");
}

std::string CouponItemPage(std::string_view id, std::string_view base_url) {
  // Same escaping rule as the product page; the escaped id also forms the coupon path
  // /quan/jump/id/ID.html.
  const std::string safe = HtmlText(id);
  return HtmlPage("商品 " + std::string(id) + " - 优惠券", "",
                  "<div class=\"item\"><h1>商品 " + safe + "</h1><a href=\"" +
                      std::string(base_url) + "/quan/jump/id/" + safe +
                      ".html\" target=\"_blank\">立即领券</a></div>");
}

std::string CouponJumpPage(std::string_view id, std::string_view base_url) {
  const std::string safe = HtmlText(id);
  // Links to the product page /item?id=ID, so the coupon and product pages lead into each other.
  return HtmlPage("领取优惠券", "",
                  "<div class=\"quan\"><p>优惠券 " + safe + " 已为你保留</p><a href=\"" +
                      std::string(base_url) + "/item?id=" + safe + "\">去购买</a></div>");
}

std::string CouponHomePage(std::string_view base_url) {
  const std::string root(base_url);
  // The form submits to / with m=search and a=index, so a typed keyword arrives as the k parameter
  // of the keyword search.
  return HtmlPage("优惠券 - 首页", "",
                  "<div class=\"nav\"><a href=\"" + root + "/dtk/?r=l&kw=&cid=0&s=t&page=1\">" +
                      "今日上新</a> <form action=\"/\"><input type=\"hidden\" name=\"m\" " +
                      "value=\"search\"><input type=\"hidden\" name=\"a\" value=\"index\">" +
                      "<input name=\"k\"></form></div>");
}

std::string ErrorPage(int status) {
  const std::string code = std::to_string(status);
  // 404 has its own text, any status of 500 or above gets the server text, and every other status
  // gets the request text; 503, for example, gives the title "503 服务器错误".
  const char* what = status == 404 ? "页面不存在" : status >= 500 ? "服务器错误" : "请求错误";
  return HtmlPage(code + " " + what, "", "<h1>" + code + "</h1><p>" + what + "</p>");
}

std::string LoginPage(std::string_view back) {
  // The form posts to kLoginPath, the address the kAsksLogin fault leaves unredirected, and back
  // travels escaped in the hidden redirectURL field.
  return HtmlPage("淘宝网 - 淘！我喜欢", "",
                  "<div class=\"login-box\"><h3>亲，请登录</h3><form id=\"login-form\" "
                  "method=\"post\" action=\"" +
                      std::string(kLoginPath) +
                      "\"><input name=\"TPL_username\"><input type=\"password\" "
                      "name=\"TPL_password\"><input type=\"hidden\" name=\"redirectURL\" "
                      "value=\"" +
                      HtmlText(back) + "\"><button type=\"submit\">登录</button></form></div>");
}

std::string CheckPage() {
  // The page takes no input and is the same on every call; its &gt;&gt; is written already escaped
  // because the body goes in as it is.
  return HtmlPage("验证", "",
                  "<div class=\"nc-container\"><p>亲，访问受限了</p><p>请拖动下方滑块完成验证"
                  "</p><div id=\"nc_1_wrapper\"><span class=\"nc_iconfont btn_slide\">"
                  "&gt;&gt;</span><span class=\"nc-lang-cnt\">请按住滑块，拖动到最右边</span>"
                  "</div></div>");
}

}  // namespace corvane
