// The one place where the GUI turns the core's GBK texts into Qt strings and back.
#pragma once

#include <QString>

#include "text/text.h"

namespace corvane {

// GBK bytes -> QString. Malformed bytes become '?' (the core's conversion never fails).
QString ToQString(const Text& gbk);

// QString -> GBK bytes. A character that GBK lacks becomes '?'.
Text ToText(const QString& text);

}  // namespace corvane
