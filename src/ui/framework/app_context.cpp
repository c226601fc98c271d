#include "ui/framework/app_context.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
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

void OpenInBrowser(const QUrl& url, OpenFailed failed) {
  // Run here rather than through QDesktopServices, which reports success once xdg-open has
  // started, so that a desktop without a browser would go untold. The process belongs to the
  // application: a window closed meanwhile does not end it, and a browser it started outlives it.
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url.toString(QUrl::FullyEncoded)});
  opener->setStandardOutputFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, failed](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     failed(QStringLiteral("找不到打开网址的程序 xdg-open"));
                     opener->deleteLater();
                   });
  QObject::connect(
      opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status == QProcess::NormalExit && code == 0) return;
        const QStringList lines =
            QString::fromLocal8Bit(opener->readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        failed(!lines.isEmpty() ? lines.last().trimmed()
                                : QStringLiteral("xdg-open 以代码 %1 结束").arg(code));
      });
  opener->start();
}

}  // namespace corvane
