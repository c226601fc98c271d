#include "app/desktop_notice.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/html_escape.h"

namespace corvane {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A service that takes longer than this to answer is taken as absent: the check goes on.
constexpr std::uint64_t kCallMicroseconds = 5'000'000;

std::string Reason(const sd_bus_error& error, int code, const char* what) {
  if (sd_bus_error_is_set(&error) && error.message != nullptr) {
    return std::string(what) + ": " + error.message;
  }
  return std::string(what) + ": " + std::strerror(-code);
}

}  // namespace

struct DesktopNotifier::Bus {
  sd_bus* bus = nullptr;
  int open_code = 0;                  // sd_bus_open_user's result
  std::vector<std::string> features;  // the service's capabilities, once asked
  bool asked = false;

  ~Bus() { sd_bus_flush_close_unref(bus); }

  // The service's capabilities ("body-markup", "body-hyperlinks", "actions", ...); empty when it
  // does not say. Asked once.
  const std::vector<std::string>& Features() {
    if (asked) return features;
    asked = true;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, whose compound literal is not C++
    if (sd_bus_message_new_method_call(bus, &call, kService, kPath, kInterface,
                                       "GetCapabilities") >= 0 &&
        sd_bus_call(bus, call, kCallMicroseconds, &error, &reply) >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
      const char* feature = nullptr;
      while (sd_bus_message_read(reply, "s", &feature) > 0) features.emplace_back(feature);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return features;
  }

  bool Has(const char* feature) {
    const auto& all = Features();
    return std::find(all.begin(), all.end(), feature) != all.end();
  }
};

DesktopNotifier::DesktopNotifier() : bus_(std::make_unique<Bus>()) {
  bus_->open_code = sd_bus_open_user(&bus_->bus);
}

DesktopNotifier::~DesktopNotifier() = default;

std::string DesktopNotifier::Send(const DesktopNotice& notice) {
  if (bus_->open_code < 0 || bus_->bus == nullptr) {
    return std::string("no session bus to show a notification on: ") +
           std::strerror(-bus_->open_code);
  }
  // A service that reads markup gets the body escaped, and the link as one where it shows links;
  // any other gets the address written out.
  const bool markup = bus_->Has("body-markup");
  std::string body = markup ? EscapeHtml(notice.body) : notice.body;
  if (!notice.link.empty()) {
    if (markup && bus_->Has("body-hyperlinks")) {
      body += "\n<a href=\"" + EscapeHtml(notice.link) + "\">" +
              EscapeHtml(notice.link_text.empty() ? notice.link : notice.link_text) + "</a>";
    } else {
      body += "\n" + (markup ? EscapeHtml(notice.link) : notice.link);
    }
  }
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, whose compound literal is not C++
  int code =
      sd_bus_message_new_method_call(bus_->bus, &call, kService, kPath, kInterface, "Notify");
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout. The action
  // "default" is what a click on the notification does in services that offer it; the link
  // stands in the body for those where the program is gone by then.
  if (code >= 0) {
    code = sd_bus_message_append(call, "susss", "Corvane", std::uint32_t{0}, "corvane",
                                 notice.summary.c_str(), body.c_str());
  }
  if (code >= 0) {
    code = notice.link.empty()
               ? sd_bus_message_append(call, "as", 0)
               : sd_bus_message_append(call, "as", 2, "default", notice.link_text.c_str());
  }
  if (code >= 0) {
    code = sd_bus_message_append(call, "a{sv}", 2, "desktop-entry", "s", "corvane", "urgency", "y",
                                 std::uint8_t{1});
  }
  if (code >= 0) code = sd_bus_message_append(call, "i", std::int32_t{-1});
  std::string why;
  if (code < 0) {
    why = Reason(error, code, "cannot make the notification");
  } else if ((code = sd_bus_call(bus_->bus, call, kCallMicroseconds, &error, &reply)) < 0) {
    why = Reason(error, code, "the notification service did not take the notification");
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return why;
}

}  // namespace corvane
