#include "ui/framework/app_context.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace corvane {

void ShowMessageBox(QWidget* parent, const QString& title, const QString& body) {
  auto* box = new QMessageBox(QMessageBox::Information, title, body, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (parent != nullptr) box->setWindowModality(Qt::WindowModal);
  // open() returns at once: no nested event loop, nothing waits for the user.
  box->open();
}

void ShowActionMessageBox(QWidget* parent, const QString& title, const QString& body,
                          const QString& action, std::function<void()> act) {
  auto* box = new QMessageBox(QMessageBox::Information, title, body, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (parent != nullptr) box->setWindowModality(Qt::WindowModal);
  QPushButton* button = box->addButton(action, QMessageBox::ActionRole);
  QObject::connect(button, &QPushButton::clicked, box, std::move(act));
  box->open();
}

bool OpenInBrowser(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

}  // namespace corvane
