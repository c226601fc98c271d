/*
 * Checks an address and opens it through the context's opener, explaining each refusal in a
 * message box over the parent.
 */
#include "ui/link_opener.h"

#include "ui/qt_text.h"

namespace corvane {

bool IsBrowserAddress(const QUrl& url) {
  // The scheme is compared lower-cased, so "HTTPS" passes; a host is required, so "http:foo"
  // fails.
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
         !url.host().isEmpty();
}

bool OpenLink(QWidget* parent, const AppContext& context, const Text& address) {
  const QString title = QStringLiteral("无法打开网址");
  if (address.empty()) {
    context.show_message(parent, title, QStringLiteral("这件商品没有可以打开的网址"));
    return false;
  }
  const QString text = ToQString(address);
  const QUrl url(text);
  if (!IsBrowserAddress(url)) {
    context.show_message(
        parent, title,
        QStringLiteral("只能在浏览器中打开 http 或 https 网址，这个地址不是：\n") + text);
    return false;
  }
  // Only a valid web address gets here; a false return from the opener is reported, not retried.
  if (!context.open_url(url)) {
    context.show_message(parent, title, QStringLiteral("系统没有打开浏览器：\n") + text);
    return false;
  }
  return true;
}

}  // namespace corvane
