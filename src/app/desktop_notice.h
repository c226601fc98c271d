// Desktop notifications through the freedesktop notification service on the session bus (D-Bus),
// for the command line and the windows alike.
#pragma once

#include <memory>
#include <string>

namespace corvane {

// What a notification says. UTF-8 throughout.
struct DesktopNotice {
  std::string summary;  // one line: what happened
  std::string body;     // plain text; escaped here where the service reads markup
  std::string link;     // the page it is about, offered as a link; empty for none
  std::string link_text;
};

// A connection to the session bus, opened once for any number of notifications.
class DesktopNotifier {
 public:
  DesktopNotifier();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Shows `notice`. Returns an empty string when the service took it, else one line saying why it
  // could not be shown (no session bus, no notification service, a refusal); never throws.
  std::string Send(const DesktopNotice& notice);

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
};

}  // namespace corvane
