// Pictures of the program's windows as a user sees them, for scripts/screenshots.sh.
#pragma once

#include <QString>

#include "ui/program/window_registry.h"

namespace corvane {

class WindowSet;

// Opens window `id`, runs a search where it has one (the settings window: its check of the
// sites), waits for the pictures to arrive and saves what the window shows to `file` as PNG.
// Runs the event loop; returns the exit code (1 when the picture could not be written).
int ShootWindow(WindowSet& windows, WindowId id, const QString& file);

// Searches the listing window twice, opens the price-history window of its second row and saves
// a picture of it to `file` once drawn. Runs the event loop; returns the exit code.
int ShootPriceHistory(WindowSet& windows, const QString& file);

}  // namespace corvane
