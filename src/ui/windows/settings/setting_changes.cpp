/*
 * Applies saved setting changes to the shared config one at a time, then passes the resulting
 * fetch options to the picture loader when there is one.
 */
#include "ui/windows/settings/setting_changes.h"

#include "ui/pictures/picture_loader.h"

namespace corvane {

void ApplySettingChanges(AppContext& context, std::span<const SettingChange> changes) {
  for (const SettingChange& change : changes)
    ApplySetting(context.config, change.key, change.value);
  if (context.pictures != nullptr) context.pictures->SetFetchOptions(context.config.fetch);
}

}  // namespace corvane
