/*
 * Checks that the coupon site's address is set and, when it is not, tells the user how to set it;
 * CouponSiteOrTell builds the text with CouponSiteMissingWords and picks the kind of box from the
 * context's callbacks.
 */
#include "ui/search/coupon_site_notice.h"

namespace corvane {

QString CouponSiteMissingWords(const std::string& settings_path) {
  // With no known settings path the words name corvane.ini instead.
  const QString file =
      settings_path.empty() ? QStringLiteral("corvane.ini") : QString::fromStdString(settings_path);
  return QStringLiteral(
             "没有设置优惠券网站的地址（设置项 hosts/coupon_root）。\n"
             "设置方法：运行 corvane-cli config set hosts/coupon_root http://网站地址\n"
             "或在设置文件 %1 的 [hosts] 段中写入 coupon_root = http://网站地址，"
             "然后重新打开本程序。\n"
             "用 --demo 启动本程序可以试用内置的示例网站。")
      .arg(file);
}

bool CouponSiteOrTell(QWidget* parent, const AppContext& context, const QString& title) {
  if (!context.config.coupon_root.empty()) return true;
  const QString body = CouponSiteMissingWords(context.settings_path);
  // The box gets the settings button only when both callbacks are present; otherwise a plain
  // message is shown.
  if (context.show_action_message && context.open_settings) {
    context.show_action_message(parent, title, body, QStringLiteral("打开设置"),
                                context.open_settings);
  } else {
    context.show_message(parent, title, body);
  }
  return false;
}

}  // namespace corvane
