// The one place where the GUI turns the core's GBK texts into Qt strings and back.
#pragma once

#include <QString>
#include <optional>

#include "text/text.h"

namespace corvane {

// GBK bytes -> QString. Malformed bytes become '?' (the core's conversion never fails).
QString ToQString(const Text& gbk);

// QString -> GBK bytes. A character that GBK lacks becomes '?'.
Text ToText(const QString& text);

// QString -> GBK bytes, by the rule the command line applies to what it is given; nullopt when
// `text` holds a character GBK lacks or writes as another, or a lone surrogate.
std::optional<Text> ToTextExactly(const QString& text);

}  // namespace corvane
