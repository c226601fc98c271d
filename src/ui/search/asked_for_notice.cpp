/*
 * Tells the user that a site answered with a login or verification page instead of results. The
 * words depend on the page kind and on whether pasting a cookie into the settings can help. For a
 * login on such a site, the button opens the settings; otherwise it opens the address in the
 * browser.
 */
#include "ui/search/asked_for_notice.h"

#include "ui/framework/link_opener.h"

namespace corvane {

QString AskedForNoticeWords(const AnswerPage& answer) {
  const QString address = QString::fromStdString(answer.address);
  const QString cookie = QStringLiteral(
      "把浏览器中该网站的 Cookie 复制到设置的 Cookie 一栏（设置项 fetch/cookie），保存后再搜索。");
  if (answer.kind == PageKind::kLogin) {
    if (answer.cookie_site) {
      return QStringLiteral(
                 "网站要求先登录才给出搜索结果（转到了 %1）。\n请在浏览器中登录该网站，再")
                 .arg(address) +
             cookie;
    }
    return QStringLiteral(
               "网站要求先登录才给出结果（转到了 %1），本程序无法登录该网站。\n"
               "可以在浏览器中打开该网站查看。")
        .arg(address);
  }
  if (answer.kind == PageKind::kCheck) {
    QString words = QStringLiteral(
                        "网站要求在浏览器中完成验证（如拖动滑块）才给出结果（%1）。\n"
                        "请在浏览器中打开该网址完成验证")
                        .arg(address);
    return answer.cookie_site ? words + QStringLiteral("，再") + cookie
                              : words + QStringLiteral("，然后再试。");
  }
  // Any other page kind has no notice and yields an empty string.
  return {};
}

bool TellAskedFor(QWidget* parent, const AppContext& context, const QString& title,
                  const AnswerPage& answer) {
  if (!AsksForLoginOrCheck(answer)) return false;
  const QString body = AskedForNoticeWords(answer);
  if (!context.show_action_message) {
    context.show_message(parent, title, body);
    return true;
  }
  // The settings button needs all three: a login page, a cookie site and a context that can open
  // the settings. Every other case falls back to opening the address.
  if (answer.kind == PageKind::kLogin && answer.cookie_site && context.open_settings) {
    context.show_action_message(parent, title, body, QStringLiteral("打开设置"),
                                context.open_settings);
    return true;
  }
  // The context outlives the windows; the parent may be gone when the button is clicked.
  const AppContext* shared = &context;
  context.show_action_message(
      parent, title, body, QStringLiteral("在浏览器中打开"),
      [shared, address = answer.address] { OpenLink(nullptr, *shared, address); });
  return true;
}

}  // namespace corvane
