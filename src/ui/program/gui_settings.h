// The desktop program's settings: the same INI file as the command line.
#pragma once

#include <QString>
#include <span>
#include <string>

#include "app/settings.h"
#include "sources/source_config.h"
#include "ui/framework/app_context.h"

namespace corvane {

// Reads the settings file at `path` into `config` (`must_exist`: the user named the file). On a
// bad file `config` keeps the defaults and the answer is the message to show, which names the
// key and the file; empty when the settings were read.
QString LoadGuiSettings(const std::string& path, bool must_exist, SourceConfig* config);

// Sets each of `changes` (values ApplySetting accepts) in `context.config` and hands the picture
// loader the new fetch options: the windows read the context's settings for every request, so
// every open window and every later request uses them. Call on the window thread.
void ApplySettingChanges(AppContext& context, std::span<const SettingChange> changes);

}  // namespace corvane
