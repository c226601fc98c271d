// The settings window, added to the program's five: the coupon site's address, the Taobao
// cookie, the proxy, the certificate file, the price history and the update server's address, with
// a check of the sites and saving into the settings file that `corvane-cli config set` writes.
// Saved values apply at once to every open window and every later request.
#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "app/settings.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/window_set.h"
#include "ui/windows/settings/site_check_job.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace corvane {

// The units the window's code uses, found when it is made.
struct SettingsUnits {
  QLineEdit* coupon_root = nullptr;
  QLineEdit* cookie = nullptr;
  QLineEdit* proxy = nullptr;
  QLineEdit* ca_file = nullptr;
  QLineEdit* history_path = nullptr;
  QLineEdit* update_server = nullptr;
  QRadioButton* history_on = nullptr;
  QRadioButton* history_off = nullptr;
  QLabel* check_result = nullptr;
};

class SettingsWindow : public UnitWindow {
  Q_OBJECT
 public:
  // Built from `plan`, the boxes holding the settings in effect; the cookie box shows dots.
  // Throws std::logic_error when the table lacks a unit the window uses or makes it of another
  // kind.
  SettingsWindow(const WindowPlan& plan, WindowSet& windows);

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
  SettingsUnits own_;
  std::unique_ptr<SiteCheckJob> check_;  // the newest check; null before the first
  QStringList check_lines_;
};

}  // namespace corvane
