/*
 * Fills a SourceConfig from the settings file and turns a failure into a message for the user,
 * while the config keeps its defaults.
 */
#include "ui/program/gui_settings.h"

#include "app/settings.h"

namespace corvane {

QString LoadGuiSettings(const std::string& path, bool must_exist, SourceConfig* config) {
  *config = SourceConfig();
  // An empty path is not a problem: the defaults stay and nothing is reported.
  if (path.empty()) return {};
  SettingsResult settings = LoadSettings(path, must_exist);
  if (settings.ok()) {
    *config = std::move(settings.config);
    return {};
  }
  return QStringLiteral("设置文件有误，本次使用默认设置：\n") +
         QString::fromStdString(settings.error);
}

}  // namespace corvane
