// A desktop notification service of the tests' own: owns org.freedesktop.Notifications on the
// session bus (a private one, under dbus-run-session), runs a command, and writes every
// notification it receives meanwhile to a file, one JSON object a line:
//   {"app":..., "summary":..., "body":..., "actions":[...], "hints":[...]}
// usage: corvane_notification_receiver LOG COMMAND [ARGUMENT...]
// Exits with the command's exit status, or 125 when it cannot serve.
#include <poll.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

std::ofstream* g_log = nullptr;
std::uint32_t g_last_id = 0;

int Notify(sd_bus_message* call, void*, sd_bus_error*) {
  const char* app = nullptr;
  std::uint32_t replaces = 0;
  const char* icon = nullptr;
  const char* summary = nullptr;
  const char* body = nullptr;
  int code = sd_bus_message_read(call, "susss", &app, &replaces, &icon, &summary, &body);
  if (code < 0) return code;
  char** actions = nullptr;
  if ((code = sd_bus_message_read_strv(call, &actions)) < 0) return code;
  nlohmann::json entry = {{"app", app}, {"summary", summary}, {"body", body}};
  entry["actions"] = nlohmann::json::array();
  for (char** a = actions; a != nullptr && *a != nullptr; ++a) {
    entry["actions"].push_back(*a);
    std::free(*a);
  }
  std::free(static_cast<void*>(actions));
  // The hints' names: what they hold is not checked here.
  entry["hints"] = nlohmann::json::array();
  if ((code = sd_bus_message_enter_container(call, 'a', "{sv}")) < 0) return code;
  while ((code = sd_bus_message_enter_container(call, 'e', "sv")) > 0) {
    const char* name = nullptr;
    if ((code = sd_bus_message_read(call, "s", &name)) < 0) return code;
    entry["hints"].push_back(name);
    if ((code = sd_bus_message_skip(call, "v")) < 0) return code;
    if ((code = sd_bus_message_exit_container(call)) < 0) return code;
  }
  if (code < 0) return code;
  if ((code = sd_bus_message_exit_container(call)) < 0) return code;
  *g_log << entry.dump() << "\n" << std::flush;
  return sd_bus_reply_method_return(call, "u", ++g_last_id);
}

int Capabilities(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "as", 4, "body", "body-markup", "body-hyperlinks",
                                    "actions");
}

int ServerInformation(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "ssss", "test receiver", "corvane tests", "1", "1.2");
}

int Close(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, 0),
    SD_BUS_METHOD("GetCapabilities", "", "as", Capabilities, 0),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", ServerInformation, 0),
    SD_BUS_METHOD("CloseNotification", "u", "", Close, 0),
    SD_BUS_VTABLE_END,
};

int Fail(const char* what, int code) {
  std::fprintf(stderr, "corvane_notification_receiver: %s: %s\n", what, std::strerror(-code));
  return 125;
}

// Answers every message waiting on the bus.
int Serve(sd_bus* bus) {
  int code = 0;
  while ((code = sd_bus_process(bus, nullptr)) > 0) {
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: corvane_notification_receiver LOG COMMAND [ARGUMENT...]\n", stderr);
    return 125;
  }
  std::ofstream log(argv[1], std::ios::app);
  if (!log) return Fail("cannot open the log", -EIO);
  g_log = &log;
  sd_bus* bus = nullptr;
  int code = sd_bus_open_user(&bus);
  if (code < 0) return Fail("no session bus", code);
  sd_bus_slot* slot = nullptr;
  code = sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", kVtable, nullptr);
  if (code < 0) return Fail("cannot serve the object", code);
  // The name is owned before the command starts, so that its first notification finds it.
  code = sd_bus_request_name(bus, "org.freedesktop.Notifications", 0);
  if (code < 0) return Fail("cannot own the name", code);

  const pid_t child = fork();
  if (child < 0) return Fail("cannot start the command", -errno);
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror("corvane_notification_receiver: exec");
    _exit(127);
  }
  int status = 0;
  for (;;) {
    if ((code = Serve(bus)) < 0) return Fail("cannot read the bus", code);
    if (waitpid(child, &status, WNOHANG) == child) break;
    // Wakes for a message, or after a while to see whether the command has ended.
    sd_bus_wait(bus, 100'000);
  }
  Serve(bus);
  sd_bus_slot_unref(slot);
  sd_bus_flush_close_unref(bus);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
