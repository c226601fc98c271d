// The description of a built window as JSON: the window's title and outer size and every unit
// and menu item with its place, size, text, font, colour and states. The text of a hidden edit
// box (a password field) is left out.
#pragma once

#include <QJsonObject>

namespace corvane {

class UnitWindow;

// Keys: title, width, height (outer), added (a window added to the original five), units (name,
// kind, container, left, top, width, height as stored, shown_height, text, font_px, bold, color [r,
// g, b], visible, enabled, checked, align, word_wrap, border, pointer, events, added; menu items
// also menu and position).
QJsonObject DumpWindow(const UnitWindow& window);

}  // namespace corvane
