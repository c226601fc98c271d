#include "ui/windows/welcome/welcome_window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "ui/framework/qt_text.h"
#include "ui/windows/welcome/update_jobs.h"
#include "ui/windows/welcome/welcome_units.h"
#include "update/update_check.h"

namespace corvane {
namespace {

void Show(const AppContext& context, QWidget* parent, const UserMessage& message) {
  context.show_message(parent, ToQString(message.title), ToQString(message.body));
}

}  // namespace

WelcomeWindow::WelcomeWindow(const WindowPlan& plan, WindowSet& windows)
    : UnitWindow(plan, {}),
      windows_(windows),
      own_{.enter = Require<QPushButton>(welcome_units::kEnter),
           .downloading = Require<QLabel>(welcome_units::kDownloading)} {
  OnLeftPressed(welcome_units::kTutorialLink, [this] { DownloadTutorial(); });
  OnClicked(welcome_units::kEnter, [this] { Enter(); });
  own_.enter->setFocus();
}

void WelcomeWindow::DownloadStarted() {
  ++downloads_;
  own_.downloading->show();
}

void WelcomeWindow::DownloadEnded() {
  if (downloads_ > 0) --downloads_;
  if (downloads_ == 0) own_.downloading->hide();
}

// The update check runs when the window is created. Its jobs are children of the window set,
// which lives as long as the program, so a download keeps reporting after the user has entered
// and this window is gone; the busy label is touched only while the window lives.
void WelcomeWindow::OnCreated() {
  const AppContext& context = windows_.context();
  if (context.config.update_base.empty() || context.transfers == nullptr) return;
  checking_ = true;
  QPointer<WelcomeWindow> self(this);
  WindowSet* windows = &windows_;
  auto* check = new VersionCheckJob(*context.transfers, context.config, windows);
  connect(check, &VersionCheckJob::answered, check,
          [check, self, windows](const VersionCheck& verdict) {
            check->deleteLater();  // it is still emitting
            // A check that failed stays quiet: the user asked for nothing.
            if (verdict.verdict != VersionCheck::Verdict::kNewer) {
              if (self) self->checking_ = false;
              return;
            }
            Show(windows->context(), self, *verdict.message);
            DownloadUpdate(windows, self);
          });
}

// Once the notice has been shown, the download's outcome is told either way; the check ends
// with it.
void WelcomeWindow::DownloadUpdate(WindowSet* windows, QPointer<WelcomeWindow> self) {
  Download(windows, self, ArchiveKind::kUpdate,
           [](WelcomeWindow& window) { window.checking_ = false; });
}

void WelcomeWindow::DownloadTutorial() {
  if (tutorial_running_) return;
  tutorial_running_ = true;
  Download(&windows_, this, ArchiveKind::kTutorial,
           [](WelcomeWindow& window) { window.tutorial_running_ = false; });
}

void WelcomeWindow::Download(WindowSet* windows, QPointer<WelcomeWindow> self, ArchiveKind kind,
                             void (*ended)(WelcomeWindow&)) {
  const AppContext& context = windows->context();
  std::optional<DownloadResult> refused =
      RefuseDownload(context.config, kind, context.program_folder);
  if (refused) {
    if (self) ended(*self);
    Show(context, self, refused->message);
    return;
  }
  if (context.transfers == nullptr) {  // no transfer engine: nothing goes out
    if (self) ended(*self);
    return;
  }
  if (self) self->DownloadStarted();
  auto* download =
      new DownloadJob(*context.transfers, context.config, kind, context.program_folder, windows);
  QObject::connect(download, &DownloadJob::answered, download,
                   [download, self, windows, ended](const DownloadResult& result) {
                     download->deleteLater();  // it is still emitting
                     if (self) {
                       ended(*self);
                       self->DownloadEnded();
                     }
                     Show(windows->context(), self, result.message);
                   });
}

// Entering opens the Taobao search window and closes this one; downloads go on and report.
void WelcomeWindow::Enter() {
  if (windows_.Open(WindowId::kTaobao) != nullptr) close();
}

}  // namespace corvane
