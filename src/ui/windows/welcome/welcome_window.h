// The Welcome window: the start window. It checks for an update in the background when it is
// created, downloads the video tutorial on request, and enters the program.
#pragma once

#include <QPointer>

#include "ui/framework/unit_window.h"
#include "ui/framework/window_id.h"
#include "ui/framework/window_set.h"
#include "update/update_check.h"

class QLabel;
class QPushButton;

namespace corvane {

// The units the window's code uses, found when it is made.
struct WelcomeUnits {
  QPushButton* enter = nullptr;   // 按钮1
  QLabel* downloading = nullptr;  // 标签2, shown while a download runs
};

class WelcomeWindow : public UnitWindow {
  Q_OBJECT
 public:
  // Builds the window from `plan`; throws std::logic_error when the table lacks a unit the
  // window uses or makes it of another kind.
  WelcomeWindow(const WindowPlan& plan, WindowSet& windows);

  // True while the update archive or the tutorial is being downloaded.
  bool downloading() const { return downloads_ > 0; }
  // True while the update check started at creation has not answered.
  bool checking() const { return checking_; }

 protected:
  void OnCreated() override;

 private:
  void DownloadTutorial();
  static void DownloadUpdate(WindowSet* windows, QPointer<WelcomeWindow> self);
  // Fetches the archive `kind` and saves it beside the program, telling the outcome; `ended`
  // runs on the window (while it lives) when the download is over or refused.
  static void Download(WindowSet* windows, QPointer<WelcomeWindow> self, ArchiveKind kind,
                       void (*ended)(WelcomeWindow&));
  void Enter();
  void DownloadStarted();
  void DownloadEnded();

  WindowSet& windows_;
  WelcomeUnits own_;
  int downloads_ = 0;
  bool tutorial_running_ = false;
  bool checking_ = false;
};

}  // namespace corvane
