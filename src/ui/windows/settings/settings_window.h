// The settings window, added to the program's five: the coupon site's address, the Taobao
// cookie, the proxy, the certificate file and the price history, with a check of the sites and
// saving into the settings file that `corvane-cli config set` writes. Saved values apply at once
// to every open window and every later request.
#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "app/settings.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/window_set.h"
#include "ui/windows/settings/site_check_job.h"

namespace corvane {

class SettingsWindow : public UnitWindow {
  Q_OBJECT
 public:
  // The boxes hold the settings in effect; the cookie box shows dots.
  explicit SettingsWindow(WindowSet& windows);

  // The settings whose boxes differ from the settings in effect, as they would be saved.
  std::vector<SettingChange> Changes() const;

 signals:
  // Every site of the newest check has answered (or failed).
  void checkFinished();

 private:
  void Check();
  void Save();
  // What the user reads when a change cannot be saved, naming its box; nullopt when all can.
  std::optional<QString> Refusal(const std::vector<SettingChange>& changes) const;
  void ShowCheckLines();

  WindowSet& windows_;
  std::unique_ptr<SiteCheckJob> check_;  // the newest check; null before the first
  QStringList check_lines_;
};

}  // namespace corvane
