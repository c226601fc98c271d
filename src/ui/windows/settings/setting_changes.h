// Settings the user saved in the settings window, put to work in the running program.
#pragma once

#include <span>

#include "app/settings.h"
#include "ui/framework/app_context.h"

namespace corvane {

// Sets each of `changes` (values ApplySetting accepts) in `context.config` and hands the picture
// loader the new fetch options: the windows read the context's settings for every request, so
// every open window and every later request uses them. Call on the window thread.
void ApplySettingChanges(AppContext& context, std::span<const SettingChange> changes);

}  // namespace corvane
