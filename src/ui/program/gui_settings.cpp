#include "ui/program/gui_settings.h"

#include "app/settings.h"
#include "ui/pictures/picture_loader.h"

namespace corvane {

QString LoadGuiSettings(const std::string& path, bool must_exist, SourceConfig* config) {
  *config = SourceConfig();
  if (path.empty()) return {};
  SettingsResult settings = LoadSettings(path, must_exist);
  if (settings.ok()) {
    *config = std::move(settings.config);
    return {};
  }
  return QStringLiteral("设置文件有误，本次使用默认设置：\n") +
         QString::fromStdString(settings.error);
}

void ApplySettingChanges(AppContext& context, std::span<const SettingChange> changes) {
  for (const SettingChange& change : changes)
    ApplySetting(context.config, change.key, change.value);
  if (context.pictures != nullptr) context.pictures->SetFetchOptions(context.config.fetch);
}

}  // namespace corvane
