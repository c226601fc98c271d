// What every window shares: the settings, the program folder, the transfer engine, the picture
// loader, and the two ways out to the desktop (message boxes and the web browser), which tests
// replace.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

#include "sources/source_config.h"

class QWidget;

namespace corvane {

class PictureLoader;
class TransferEngine;
class WatchSchedule;

// Shows a message box over `parent` (nullptr: over no window). Must not wait for the user.
using MessageFn = std::function<void(QWidget* parent, const QString& title, const QString& body)>;
// Shows a message box like MessageFn with one more button, captioned `action`, that runs `act`
// when clicked. Must not wait for the user.
using ActionMessageFn =
    std::function<void(QWidget* parent, const QString& title, const QString& body,
                       const QString& action, std::function<void()> act)>;
// Told why the desktop did not open an address (the opener's own words); called on the window
// thread, at once or later.
using OpenFailed = std::function<void(const QString& why)>;
// Hands an http or https address to the user's web browser; a failure, at once or later, goes
// to `failed`.
using UrlOpener = std::function<void(const QUrl& url, OpenFailed failed)>;

struct AppContext {
  SourceConfig config;
  std::string program_folder;  // where downloads are saved; empty: unknown
  std::string settings_path;   // the settings file the program reads; empty: none
  PictureLoader* pictures = nullptr;
  TransferEngine* transfers = nullptr;  // every request of the windows; outlives them
  MessageFn show_message;
  ActionMessageFn show_action_message;  // empty: notices go to show_message, without the button
  UrlOpener open_url;
  // The program runs on its built-in sample site (--demo): its prices are not real, and its
  // settings are not saved.
  bool demo = false;
  // Opens (or brings forward) the settings window; set by the window set while it lives.
  std::function<void()> open_settings;
  // The program's own checks of the watch list; nullptr where nothing checks (tests).
  WatchSchedule* watch_schedule = nullptr;
};

// A message box that shows at once and returns: window-modal over `parent`, deleted on close.
void ShowMessageBox(QWidget* parent, const QString& title, const QString& body);
// ShowMessageBox with a button `action` beside OK that runs `act`.
void ShowActionMessageBox(QWidget* parent, const QString& title, const QString& body,
                          const QString& action, std::function<void()> act);
// Runs xdg-open on `url`; when it cannot start or ends with a failure, `failed` gets the last
// line it wrote (or its exit status).
void OpenInBrowser(const QUrl& url, OpenFailed failed);

}  // namespace corvane
