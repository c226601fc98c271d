// The one place where the GUI turns the core's texts (UTF-8) into Qt strings and back.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace corvane {

// UTF-8 -> QString.
QString ToQString(std::string_view text);

// QString -> UTF-8.
Text ToText(const QString& text);

// QString -> UTF-8, by the rule the command line applies to what it is given; nullopt when `text`
// holds a character GBK lacks or writes as another, or a lone surrogate.
std::optional<Text> ToTextExactly(const QString& text);

}  // namespace corvane
