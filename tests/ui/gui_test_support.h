// What the GUI tests share: a program context whose message boxes and browser are recorded
// instead of shown, and waiting for work on worker threads without blocking the event loop.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "samplesite/sample_site.h"

#include "ui/app_context.h"
#include "ui/window_set.h"

namespace corvane::testing_support {

struct ShownMessage {
  QString title;
  QString body;
};

// A context that records message boxes and opened addresses, and a window set over it.
class RecordingDesktop {
 public:
  RecordingDesktop() {
    context.show_message = [this](QWidget*, const QString& title, const QString& body) {
      messages.push_back({title, body});
    };
    context.open_url = [this](const QUrl& url) {
      opened.push_back(url);
      return true;
    };
  }
  ~RecordingDesktop() {
    windows.reset();
    Settle();
  }

  WindowSet& Windows() {
    if (!windows) windows = std::make_unique<WindowSet>(context);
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

  AppContext context;
  std::vector<ShownMessage> messages;
  std::vector<QUrl> opened;
  std::unique_ptr<WindowSet> windows;
};

// The page requests `site` received, pictures aside, oldest first.
inline std::vector<std::string> PageRequests(const SampleSite& site) {
  std::vector<std::string> pages;
  for (const std::string& target : site.RequestLog()) {
    if (!target.starts_with("/img/")) pages.push_back(target);
  }
  return pages;
}

// Lets the event loop run until `done` or 20 s; true when done.
inline bool WaitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 20'000);
}

}  // namespace corvane::testing_support
