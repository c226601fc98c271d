// What the GUI tests share: a program context whose message boxes and browser are recorded
// instead of shown, the search windows' set-up over the sample site, and waiting for work on
// worker threads without blocking the event loop.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/transfer_engine.h"
#include "samplesite/sample_site.h"
#include "support/in_process_demo.h"
#include "ui/framework/app_context.h"
#include "ui/framework/window_set.h"
#include "ui/pictures/picture_loader.h"
#include "ui/program/window_registry.h"

namespace corvane::testing_support {

// Lets the event loop run until `done` or 20 s; true when done.
inline bool WaitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 20'000);
}

struct ShownMessage {
  QString title;
  QString body;
};

// A context that records message boxes and opened addresses, and a window set over it.
class RecordingDesktop {
 public:
  RecordingDesktop() {
    context.transfers = &engine;
    context.show_message = [this](QWidget*, const QString& title, const QString& body) {
      messages.push_back({title, body});
    };
    context.open_url = [this](const QUrl& url, const OpenFailed&) { opened.push_back(url); };
  }
  ~RecordingDesktop() {
    windows.reset();
    Settle();
  }

  WindowSet& Windows() {
    if (!windows) windows = std::make_unique<WindowSet>(context, ProgramWindows());
    return *windows;
  }

  QStringList Bodies() const {
    QStringList bodies;
    for (const ShownMessage& message : messages) bodies.append(message.body);
    return bodies;
  }

  // Runs pending events, deferred deletions included.
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  TransferEngine engine;  // made first, gone last: the windows' requests run on it
  AppContext context;
  std::vector<ShownMessage> messages;
  std::vector<QUrl> opened;
  std::unique_ptr<WindowSet> windows;
};

// A recording desktop for the search windows' fixtures (to derive from): the sample site and a
// picture loader of the program's own. Going, it closes the windows and runs pending events
// first, so that no window outlives the loader or the site it uses.
// Waits until `engine` has nothing in flight and whatever its answers gave has been read on the
// worker threads and delivered to the windows, so that a test can hold that an answer which must
// not change anything did not; true when it came to that.
inline bool WaitUntilDelivered(TransferEngine& engine) {
  if (!WaitFor([&engine] { return engine.Pending() == 0; })) return false;
  if (!QThreadPool::globalInstance()->waitForDone(20'000)) return false;
  RecordingDesktop::Settle();
  return true;
}

class SiteDesktop {
 protected:
  ~SiteDesktop() {
    desktop_.windows.reset();
    RecordingDesktop::Settle();
  }

  // Starts the sample site (with `options`, over https) with the context's hosts pointed at it;
  // site_ is null when it could not start.
  void StartSite(SampleSiteOptions options = {}) {
    site_ = StartInProcessDemoSite(desktop_.context.config, std::move(options));
  }
  // WaitUntilDelivered on the desktop's engine.
  bool WaitUntilDelivered() { return testing_support::WaitUntilDelivered(desktop_.engine); }
  // Waits until the engine has nothing in flight and the site has closed every connection it
  // accepted, as it does with those left idle past its keep-alive time; true when it has.
  bool WaitUntilIdleConnectionsClosed() {
    return WaitFor([this] {
      return desktop_.engine.Pending() == 0 &&
             site_->ConnectionsClosed() == site_->ConnectionsAccepted();
    });
  }

  // Hands the context a new picture loader on its fetch options as they are now, then opens
  // window `id`. Returns the window, or nullptr when it could not open.
  UnitWindow* OpenWithPictures(WindowId id) {
    pictures_ = std::make_unique<PictureLoader>(desktop_.engine, desktop_.context.config.fetch);
    desktop_.context.pictures = pictures_.get();
    return desktop_.Windows().Open(id);
  }

  RecordingDesktop desktop_;
  std::unique_ptr<SampleSite> site_;
  std::unique_ptr<PictureLoader> pictures_;
};

// The page requests `site` received, pictures aside, oldest first.
inline std::vector<std::string> PageRequests(const SampleSite& site) {
  std::vector<std::string> pages;
  for (const std::string& target : site.RequestLog()) {
    if (!target.starts_with("/img/")) pages.push_back(target);
  }
  return pages;
}

}  // namespace corvane::testing_support
