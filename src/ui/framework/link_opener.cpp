#include "ui/framework/link_opener.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/framework/qt_text.h"

namespace corvane {

bool IsBrowserAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
         !url.host().isEmpty();
}

QString BrowserFailedWords(const QString& why, const QString& address) {
  return QStringLiteral(
             "系统没有打开浏览器（%1）。\n可以复制网址，粘贴到浏览器的地址栏中打开：\n%2")
      .arg(why, address);
}

QDialog* OfferLinkCopy(QWidget* parent, const QString& title, const QString& body,
                       const QString& address) {
  auto* box = new QDialog(parent);
  box->setObjectName(QString::fromUtf8(kLinkCopyBox));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(title);
  auto* text = new QLabel(body, box);
  // The address can be selected by hand as well.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* told = new QLabel(box);
  told->setObjectName(QString::fromUtf8(kLinkCopiedLabel));
  told->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
  // An action button: the box stays open, so the user sees that the address was copied.
  QPushButton* copy = buttons->addButton(QStringLiteral("复制网址"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QString::fromUtf8(kLinkCopyButton));
  QObject::connect(copy, &QPushButton::clicked, box, [address, told] {
    QGuiApplication::clipboard()->setText(address);
    told->setText(QStringLiteral("网址已复制到剪贴板，可以粘贴到浏览器的地址栏。"));
    told->show();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(text);
  layout->addWidget(told);
  layout->addWidget(buttons);
  if (parent != nullptr) box->setWindowModality(Qt::WindowModal);
  // open() returns at once: no nested event loop, nothing waits for the user.
  box->open();
  return box;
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
  // The failure may come after the window closed: the box then stands over no window.
  context.open_url(url, [over = QPointer<QWidget>(parent), title, text](const QString& why) {
    OfferLinkCopy(over, title, BrowserFailedWords(why, text), text);
  });
  return true;
}

}  // namespace corvane
