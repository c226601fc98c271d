// The key that opens the settings window from every window of the program: Ctrl+, (the windows
// have no menu bar to hold a settings item).
#pragma once

#include <functional>

class QWidget;

namespace corvane {

// Gives `window` the shortcut Ctrl+,, which runs `open` while the window is active. Does
// nothing when `open` is empty.
void AddSettingsShortcut(QWidget* window, std::function<void()> open);

}  // namespace corvane
