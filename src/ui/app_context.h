// What every window shares: the settings, the program folder, the picture loader, and the two
// ways out to the desktop (message boxes and the web browser), which tests replace.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

#include "sources/source_config.h"

class QWidget;

namespace corvane {

class PictureLoader;

// Shows a message box over `parent` (nullptr: over no window). Must not wait for the user.
using MessageFn = std::function<void(QWidget* parent, const QString& title, const QString& body)>;
// Opens an http or https address in the user's web browser; false when the desktop refused.
using UrlOpener = std::function<bool(const QUrl& url)>;

struct AppContext {
  SourceConfig config;
  std::string program_folder;  // where downloads are saved; empty: unknown
  std::string settings_path;   // the settings file the program reads; empty: none
  PictureLoader* pictures = nullptr;
  MessageFn show_message;
  UrlOpener open_url;
  // Coupon look-ups running at once: the rows of a page (44 at most) are asked in one wave.
  int lookup_limit = 44;
};

// Threads of the global pool that background work (searches, look-ups, downloads) runs on. They
// wait on the network, not on the processor: a page's look-ups run side by side beside a search.
inline constexpr int kBackgroundThreads = 48;

// A message box that shows at once and returns: window-modal over `parent`, deleted on close.
void ShowMessageBox(QWidget* parent, const QString& title, const QString& body);
// QDesktopServices::openUrl.
bool OpenInBrowser(const QUrl& url);

}  // namespace corvane
