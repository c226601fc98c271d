// The price-history window for --dump-widgets and --screenshot-window (the name "history").
#pragma once

#include <QString>

class QApplication;

namespace corvane {

class WindowSet;

// Prints the window's description (PriceHistoryWindow::Describe) as JSON; returns the exit code.
int DumpPriceHistoryWidgets();

// Searches the listing window twice, opens the price-history window of its first row, and saves
// a picture of it to `file` once drawn. Returns the exit code.
int ScreenshotPriceHistory(QApplication& app, WindowSet& windows, const QString& file);

}  // namespace corvane
