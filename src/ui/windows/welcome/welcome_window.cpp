#include "ui/windows/welcome/welcome_window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "ui/search/background_task.h"
#include "ui/framework/qt_text.h"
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

// The update check runs when the window is created. Its answers go through the window set, which
// lives as long as the program, so a download keeps reporting after the user has entered and
// this window is gone; the busy label is touched only while the window lives.
void WelcomeWindow::OnCreated() {
  const AppContext& context = windows_.context();
  if (context.config.update_base.empty() || windows_.downloads() == nullptr) return;
  checking_ = true;
  QPointer<WelcomeWindow> self(this);
  WindowSet* windows = &windows_;
  const UpdateRequest request = VersionRequest(context.config);
  FetchAndRead(
      windows, *windows->downloads(), request.address, request.options,
      [](const FetchResult& answer) { return JudgeVersionAnswer(answer); },
      [self, windows](const VersionCheck& check) {
        // A check that failed stays quiet: the user asked for nothing.
        if (check.verdict != VersionCheck::Verdict::kNewer) {
          if (self) self->checking_ = false;
          return;
        }
        Show(windows->context(), self, *check.message);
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
  if (windows->downloads() == nullptr) {  // no transfer engine: nothing goes out
    if (self) ended(*self);
    return;
  }
  if (self) self->DownloadStarted();
  const UpdateRequest request = ArchiveRequest(context.config, kind, context.program_folder);
  FetchAndRead(
      windows, *windows->downloads(), request.address, request.options,
      [kind, folder = context.program_folder](const FetchResult& answer) {
        return SaveArchiveAnswer(kind, folder, answer);
      },
      [self, windows, ended](const DownloadResult& result) {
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
