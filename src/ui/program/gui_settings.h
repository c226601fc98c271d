// The desktop program's settings: the same INI file as the command line.
#pragma once

#include <QString>
#include <string>

#include "app/settings.h"
#include "sources/source_config.h"

namespace corvane {

// Reads the settings file at `path` into `config` (`must_exist`: the user named the file). On a
// bad file `config` keeps the defaults and the answer is the message to show, which names the
// key and the file; empty when the settings were read.
QString LoadGuiSettings(const std::string& path, bool must_exist, SourceConfig* config);

}  // namespace corvane
