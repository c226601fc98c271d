#include "ui/welcome_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "ui/background_task.h"
#include "ui/qt_text.h"
#include "update/update_check.h"

namespace corvane {
namespace {

void Show(const AppContext& context, QWidget* parent, const UserMessage& message) {
  context.show_message(parent, ToQString(message.title), ToQString(message.body));
}

}  // namespace

WelcomeWindow::WelcomeWindow(WindowSet& windows)
    : UnitWindow(PlanOf(WindowId::kWelcome), {}), windows_(windows) {
  OnLeftPressed("标签1", [this](int, int, int) { DownloadTutorial(); });
  OnClicked("按钮1", [this] { Enter(); });
  Unit<QPushButton>("按钮1")->setFocus();
}

void WelcomeWindow::DownloadStarted() {
  ++downloads_;
  Unit<QLabel>("标签2")->show();
}

void WelcomeWindow::DownloadEnded() {
  if (downloads_ > 0) --downloads_;
  if (downloads_ == 0) Unit<QLabel>("标签2")->hide();
}

// The update check runs when the window is created. Its answers go through the window set, which
// lives as long as the program, so a download keeps reporting after the user has entered and
// this window is gone; the busy label is touched only while the window lives.
void WelcomeWindow::OnCreated() {
  const AppContext& context = windows_.context();
  if (context.config.update_base.empty()) return;
  checking_ = true;
  QPointer<WelcomeWindow> self(this);
  WindowSet* windows = &windows_;
  QPointer<WindowSet> guard(windows);
  // The notice arrives on the worker, before the download starts; the application object outlives
  // every worker, so the notice is handed to it and checked on the user-interface thread.
  auto on_notice = [self, guard](const UserMessage& notice) {
    QMetaObject::invokeMethod(
        qApp,
        [self, guard, notice] {
          if (!guard) return;
          Show(guard->context(), self, notice);
          if (self) self->DownloadStarted();
        },
        Qt::QueuedConnection);
  };
  RunInBackground(
      windows,
      [config = context.config, folder = context.program_folder, on_notice] {
        return CheckForUpdate(config, folder, on_notice);
      },
      [self, windows](const UpdateReport& report) {
        if (self) {
          self->checking_ = false;
          if (report.download) self->DownloadEnded();
        }
        // A check that failed stays quiet: the user asked for nothing. Once the notice has been
        // shown, the download's outcome is told either way.
        if (report.outcome == UpdateOutcome::kUpdated ||
            report.outcome == UpdateOutcome::kDownloadFailed) {
          Show(windows->context(), self, report.download->message);
        }
      });
}

void WelcomeWindow::DownloadTutorial() {
  if (tutorial_running_) return;
  const AppContext& context = windows_.context();
  if (context.config.update_base.empty()) {
    Show(context, this, TutorialFailureMessage(UpdateFailure::kNotConfigured));
    return;
  }
  tutorial_running_ = true;
  DownloadStarted();
  QPointer<WelcomeWindow> self(this);
  WindowSet* windows = &windows_;
  RunInBackground(
      windows,
      [config = context.config, folder = context.program_folder] {
        return corvane::DownloadTutorial(config, folder);
      },
      [self, windows](const DownloadResult& result) {
        if (self) {
          self->tutorial_running_ = false;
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
