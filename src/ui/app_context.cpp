#include "ui/app_context.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace corvane {

void ShowMessageBox(QWidget* parent, const QString& title, const QString& body) {
  auto* box = new QMessageBox(QMessageBox::Information, title, body, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (parent != nullptr) box->setWindowModality(Qt::WindowModal);
  // open() returns at once: no nested event loop, nothing waits for the user.
  box->open();
}

bool OpenInBrowser(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

}  // namespace corvane
